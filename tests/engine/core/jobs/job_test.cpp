#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/scope.h"
#include "platform/windows/thread.h"

namespace {

// What a probe job saw: the thread and scope it ran in and the first block it
// took from that scope.
struct ProbeLog {
  uint32_t threadId = 0;
  const char* scopeName = nullptr;
  const uint8_t* block = nullptr;
  char threadName[16] = {};
};

// input 0: ProbeLog; input 1 (optional): std::atomic<int64_t> sum; param 0:
// the amount added to the sum.
void paTestProbe_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot*, uint32_t) {
  auto* log = static_cast<ProbeLog*>(inputs[0].pointer);
  log->threadId = platform::GetCurrentThreadId();
  log->scopeName = scope->GetName();
  auto* block = static_cast<uint8_t*>(scope->Alloc(1024));
  memset(block, 0xAB, 1024);
  log->block = block;
  platform::GetCurrentThreadName(log->threadName, sizeof(log->threadName));
  if (inputCount > 1) static_cast<std::atomic<int64_t>*>(inputs[1].pointer)->fetch_add(static_cast<int64_t>(job->params[0]));
}
PA_REGISTER_JOB(paTestProbe_job_);

// Holds a worker until the test opens it.
struct Gate {
  std::atomic<bool> started{false};
  std::atomic<bool> open{false};
  std::atomic<int> runs{0};
};

void paTestGate_job_(paScope*, paJob*, paJobSlot* inputs, uint32_t, paJobSlot*, uint32_t) {
  auto* gate = static_cast<Gate*>(inputs[0].pointer);
  gate->started.store(true);
  while (!gate->open.load()) std::this_thread::yield();
  gate->runs.fetch_add(1);
}
PA_REGISTER_JOB(paTestGate_job_);

void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::yield();
}

uint32_t Bit(int32_t tag) { return 1u << tag; }

class JobTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { paJobRegistry::Build(); }

  void TearDown() override {
    // A gate left shut would hold a worker and the shut-down for ever.
    for (Gate& gate : m_gates) gate.open.store(true);
    m_pool.reset();
    paSetMainThreadId(0);
  }

  // The test thread is the main thread (it helps while it waits) or not.
  paJobPool& MakePool(int32_t workers, bool testThreadIsMain) {
    paSetMainThreadId(testThreadIsMain ? platform::GetCurrentThreadId() : 0);
    m_pool = std::make_unique<paJobPool>(workers);
    return *m_pool;
  }
  paJobQueue& Queue() { return *m_pool->GetQueue(); }
  paJobManager& Manager() { return *m_pool->GetManager(); }

  paJob* GateJob(Gate& gate) {
    paJob* job = m_pool->AllocJob("gate");
    EXPECT_TRUE(job->Bind("paTestGate_job_"));
    job->AddInput(&gate, sizeof(Gate));
    return job;
  }
  paJob* ProbeJob(ProbeLog& log, std::atomic<int64_t>* sum = nullptr, int64_t amount = 0) {
    paJob* job = m_pool->AllocJob("probe");
    EXPECT_TRUE(job->Bind("paTestProbe_job_"));
    job->AddInput(&log, sizeof(ProbeLog));
    if (sum) job->AddInput(sum, sizeof(*sum));
    job->AddParam(static_cast<uint64_t>(amount));
    return job;
  }

  // A worker index per thread id.
  std::map<uint32_t, int32_t> WorkerThreads() {
    std::map<uint32_t, int32_t> workers;
    for (int32_t i = 0; i < Manager().GetWorkerCount(); ++i) workers[Manager().GetWorker(i).GetThreadId()] = i;
    return workers;
  }

  Gate m_gates[2];
  std::unique_ptr<paJobPool> m_pool;
};

}  // namespace

// ---------------------------------------------------------------------------
// Registry and records

TEST_F(JobTest, RegistryFindsEveryListedNameAndBindCopiesTheDescriptor) {
  std::set<std::string> names;
  for (int32_t i = 0; i < g_paJobList.count; ++i) names.insert(g_paJobList.descriptors[i]->name);
  EXPECT_EQ(paJobRegistry::GetCount(), static_cast<int32_t>(names.size()));
  paJobRegistry::Build();
  EXPECT_EQ(paJobRegistry::GetCount(), static_cast<int32_t>(names.size())) << "a second build adds nothing";

  // Registered from a unit nothing references by symbol.
  const paJobDescriptor* raise = paJobRegistry::Find("paJobRaiseSignal_job_");
  ASSERT_NE(raise, nullptr);
  EXPECT_EQ(raise->entry, &paJobRaiseSignal_job_);
  EXPECT_EQ(paJobRegistry::Find(paString::FromCString("paTestProbe_job_"))->entry, &paTestProbe_job_);
  EXPECT_EQ(paJobRegistry::Find("paNoSuch_job_"), nullptr);

  alignas(16) static paJob job;
  job.paramCount = 3;
  ASSERT_TRUE(job.Bind("paTestProbe_job_"));
  EXPECT_EQ(job.entry, &paTestProbe_job_);
  EXPECT_STREQ(job.name, "paTestProbe_job_");
  EXPECT_EQ(job.paramCount, 0);
  EXPECT_FALSE(job.Bind("paNoSuch_job_"));
  EXPECT_EQ(job.entry, nullptr) << "an unknown name leaves the record unbound";
}

TEST(JobRaiseSignal, ClearsTheFlagOnlyForAPositiveFirstParameter) {
  struct Case {
    uint64_t param;
    int32_t expected;
  };
  const Case cases[] = {{1, 0}, {7, 0}, {0, 1}, {0xFFFFFFFFull, 1}, {0x100000000ull, 1}};
  for (const Case& c : cases) {
    alignas(16) static paJob job;
    memset(static_cast<void*>(&job), 0, sizeof(job));
    std::atomic<int32_t> flag{1};
    job.AddParam(c.param);
    job.AddOutput(&flag, 16);
    paJobRaiseSignal_job_(nullptr, &job, job.inputs, 0, job.outputs, job.outputCount);
    EXPECT_EQ(flag.load(), c.expected) << "param " << c.param;
  }
}

TEST(JobRecordDeathTest, GoingPastARecordsSlotsStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  alignas(16) static paJob job;
  auto fresh = [] { memset(static_cast<void*>(&job), 0, sizeof(job)); };
  fresh();
  for (int32_t i = 0; i < paJob::kMaxInputs; ++i) ASSERT_EQ(job.AddInput(nullptr, 4), i);
  for (int32_t i = 0; i < paJob::kMaxOutputs; ++i) ASSERT_EQ(job.ReserveOutput(4), i);
  for (int32_t i = 0; i < paJob::kMaxParams; ++i) ASSERT_EQ(job.AddParam(i), i);
  EXPECT_DEATH(job.AddInput(nullptr, 4), "");
  EXPECT_DEATH(job.AddOutput(nullptr, 4), "");
  EXPECT_DEATH(job.AddParam(0), "");
  EXPECT_DEATH(job.SetParam(paJob::kMaxParams, 0), "");
  EXPECT_DEATH(job.SetInput(-1, nullptr), "");
}

// ---------------------------------------------------------------------------
// Pool

TEST_F(JobTest, RecordsAreZeroedCountedAndGivenBack) {
  paJobPool& pool = MakePool(1, true);
  paJob* job = pool.AllocJob("first");
  EXPECT_EQ(job->GetCompletion(), paJob::kAllocated);
  ASSERT_TRUE(job->Bind("paTestProbe_job_"));
  job->AddInput(nullptr, 8);
  EXPECT_EQ(pool.GetInFlightCount(), 1);
  pool.WaitAndFreeJob(job);  // never pushed: returns at once
  EXPECT_EQ(pool.GetInFlightCount(), 0);

  // The ring hands indices out in order, so the record comes back after all
  // the others: allocate every other record first.
  std::vector<paJob*> all;
  for (int32_t i = 0; i < paJobPool::kCapacity - 1; ++i) all.push_back(pool.AllocJob("fill"));
  paJob* again = pool.AllocJob("again");
  EXPECT_EQ(again, job);
  EXPECT_EQ(again->entry, nullptr);
  EXPECT_EQ(again->inputCount, 0);
  EXPECT_EQ(pool.GetInFlightCount(), paJobPool::kCapacity);
  for (paJob* j : all) pool.WaitAndFreeJob(j);
  pool.WaitAndFreeJob(again);
  EXPECT_EQ(pool.GetInFlightCount(), 0);

  paJobBatch* batch = pool.AllocJobBatch(3, 3);
  EXPECT_EQ(pool.GetInFlightCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(batch->GetJob(i)->GetCompletion(), paJob::kAllocated);
  pool.WaitAndFreeBatch(batch);
  EXPECT_EQ(pool.GetInFlightCount(), 0);
}

TEST(JobPoolDeathTest, MisusedRecordsAndTagsStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  paJobRegistry::Build();
  EXPECT_DEATH(
      {
        paJobPool pool(1);
        for (int32_t i = 0; i <= paJobPool::kCapacity; ++i) static_cast<void>(pool.AllocJob("exhaust"));
      },
      "");
  EXPECT_DEATH(
      {
        paJobPool pool(1);
        paJob* job = pool.AllocJob("twice");
        pool.WaitAndFreeJob(job);
        pool.WaitAndFreeJob(job);
      },
      "");
  EXPECT_DEATH(
      {
        paJobPool pool(1);
        paJobBatch* batch = pool.AllocJobBatch(2, 2);
        pool.WaitAndFreeJob(batch->GetJob(1));  // not a pool record
      },
      "");
  EXPECT_DEATH(
      {
        paJobPool pool(1);
        pool.GetManager()->PushJob(*pool.GetQueue(), pool.AllocJob("tag"), 16);
      },
      "");
  EXPECT_DEATH(
      {
        paJobPool pool(1);
        for (int32_t i = 0; i <= paJobQueue::kTagSlotCount; ++i) paJobManager::AllocateTag(*pool.GetQueue());
      },
      "");
  EXPECT_DEATH({ paJobPool pool(1); static_cast<void>(pool.AllocJobBatch(paJobManager::kRingCapacity + 1, 1)); }, "");
  EXPECT_DEATH({ paJobPool pool(1); pool.AllocJobBatch(2, 2)->GetJob(2); }, "");
  EXPECT_DEATH({ paJobPool pool(0); }, "");
  EXPECT_DEATH({ paJobPool pool(paJobManager::kMaxWorkers + 1); }, "");
}

// ---------------------------------------------------------------------------
// Tags, fences and the dispatcher

TEST_F(JobTest, AFenceHoldsLaterJobsOfItsTagsOnly) {
  MakePool(2, false);
  Gate& gate = m_gates[0];
  paJob* blocker = GateJob(gate);
  Manager().PushJob(Queue(), blocker, 3);
  WaitUntil(gate.started);

  ProbeLog sameLog, otherLog;
  paJob* sameTag = ProbeJob(sameLog);
  paJob* otherTag = ProbeJob(otherLog);
  Manager().PushReleaseTag(Queue(), Bit(3));
  Manager().PushJob(Queue(), sameTag, 3);
  Manager().PushJob(Queue(), otherTag, 4);

  m_pool->WaitForJob(otherTag);
  EXPECT_TRUE(otherTag->IsDone()) << "tag 4 is not behind the fence";
  EXPECT_EQ(sameTag->GetCompletion(), paJob::kQueued);
  EXPECT_EQ(Manager().GetPendingCount(), 2) << "the fence and the tag-3 job wait";
  EXPECT_EQ(Manager().GetTagCount(3), 1);

  gate.open.store(true);
  m_pool->WaitForJob(sameTag);
  EXPECT_TRUE(sameTag->IsDone());
  EXPECT_TRUE(blocker->IsDone());
  EXPECT_EQ(Manager().GetPendingCount(), 0);

  // A fence with nothing of its tags in flight holds nothing.
  ProbeLog lateLog;
  paJob* late = ProbeJob(lateLog);
  Manager().PushReleaseTag(Queue(), Bit(5) | Bit(3));
  Manager().PushJob(Queue(), late, 5);
  m_pool->WaitForJob(late);
  EXPECT_TRUE(late->IsDone());
  Manager().Dispatch();
  EXPECT_EQ(Manager().GetPendingCount(), 0);
  for (paJob* job : {blocker, sameTag, otherTag, late}) m_pool->WaitAndFreeJob(job);
}

TEST_F(JobTest, TagsAreReleasedByTheirReleaseJobAndGroupsWaitForIt) {
  MakePool(2, true);
  int32_t tags[paJobQueue::kTagSlotCount];
  for (int32_t i = 0; i < paJobQueue::kTagSlotCount; ++i) {
    EXPECT_TRUE(paJobManager::HasFreeTag(Queue()));
    tags[i] = paJobManager::AllocateTag(Queue());
    EXPECT_EQ(tags[i], i + 1);
  }
  EXPECT_FALSE(paJobManager::HasFreeTag(Queue()));
  paJob* release = Manager().PushTagRelease(Queue(), 7, "release");
  m_pool->WaitAndFreeJob(release);
  EXPECT_EQ(Queue().tagSlots[6].value.load(), 0);
  EXPECT_TRUE(paJobManager::HasFreeTag(Queue()));
  EXPECT_EQ(paJobManager::AllocateTag(Queue()), 7) << "the freed tag is the only one free";
  for (int32_t tag : tags) {
    m_pool->WaitAndFreeJob(Manager().PushTagRelease(Queue(), tag, "release"));
  }

  CJobGroup group;
  group.Wait(*m_pool);  // nothing kept yet: nothing happens
  const int32_t tag = group.AllocateTag(Queue());
  Gate& gate = m_gates[0];
  paJob* blocker = GateJob(gate);
  Manager().PushJob(Queue(), blocker, tag);
  Manager().PushReleaseTag(Queue(), Bit(tag));
  paJob* kept = group.PushReleaseTag(Queue(), "group");
  EXPECT_EQ(group.GetTag(), -1);
  EXPECT_EQ(group.GetReleaseJob(), kept);
  WaitUntil(gate.started);
  EXPECT_EQ(kept->GetCompletion(), paJob::kQueued) << "behind the fence while the tag's job runs";
  EXPECT_EQ(Queue().tagSlots[tag - 1].value.load(), 1);
  gate.open.store(true);
  group.Wait(*m_pool);
  EXPECT_EQ(group.GetReleaseJob(), nullptr);
  EXPECT_TRUE(blocker->IsDone());
  EXPECT_EQ(Queue().tagSlots[tag - 1].value.load(), 0);
  EXPECT_EQ(m_pool->GetInFlightCount(), 1);  // the blocker
  m_pool->WaitAndFreeJob(blocker);
}

// ---------------------------------------------------------------------------
// Frames of jobs with forced worker counts

class JobWorkersTest : public JobTest, public ::testing::WithParamInterface<int32_t> {};

// A batch, single jobs and an empty batch under one tag, a fence, and a notify
// job: when the notify job is done, every job of the tag is.
TEST_P(JobWorkersTest, FrameUnderATagFenceAndNotifyJobRunsEveryJobOnce) {
  const int32_t workers = GetParam();
  MakePool(workers, true);
  constexpr int32_t kBatch = 256;
  constexpr int32_t kSingles = 16;
  std::vector<ProbeLog> logs(kBatch + kSingles);
  std::atomic<int64_t> sum{0};

  for (int frame = 0; frame < 3; ++frame) {
    sum = 0;
    paJobBatch* batch = m_pool->AllocJobBatch(kBatch, kBatch);
    for (int32_t i = 0; i < kBatch; ++i) {
      paJob* job = batch->GetJob(i);
      ASSERT_TRUE(job->Bind("paTestProbe_job_"));
      job->AddInput(&logs[i], sizeof(ProbeLog));
      job->AddInput(&sum, sizeof(sum));
      job->AddParam(static_cast<uint64_t>(i + 1));
    }
    paJobBatch* empty = m_pool->AllocJobBatch(0, 0);
    std::vector<paJob*> singles;
    for (int32_t i = 0; i < kSingles; ++i) singles.push_back(ProbeJob(logs[kBatch + i], &sum, 1000));

    const int32_t tag = paJobManager::AllocateTag(Queue());
    Manager().PushJobBatch(Queue(), batch, tag);
    Manager().PushJobBatch(Queue(), empty, tag);
    for (paJob* job : singles) Manager().PushJob(Queue(), job, tag);
    Manager().PushReleaseTag(Queue(), Bit(tag));
    paJob* notify = Manager().PushNotifyJob(Queue(), tag, "notify");
    paJob* release = Manager().PushTagRelease(Queue(), tag, "release");

    m_pool->WaitForJob(notify);
    for (paJob* job : singles) EXPECT_TRUE(job->IsDone());
    for (int32_t i = 0; i < kBatch; ++i) EXPECT_TRUE(batch->GetJob(i)->IsDone());
    m_pool->WaitAndFreeJob(notify);
    m_pool->WaitAndFreeJob(release);
    EXPECT_EQ(Queue().tagSlots[tag - 1].value.load(), 0) << "the tag is free for the next frame";
    m_pool->WaitAndFreeBatch(batch);
    m_pool->WaitAndFreeBatch(empty);
    for (paJob* job : singles) m_pool->WaitAndFreeJob(job);
    EXPECT_EQ(m_pool->GetInFlightCount(), 0);
  }

  // Jobs ran only on the workers, named as such, or on the main thread.
  const std::map<uint32_t, int32_t> workerThreads = WorkerThreads();
  const uint32_t mainThread = platform::GetCurrentThreadId();
  for (const ProbeLog& log : logs) {
    if (log.threadId == mainThread) {
      EXPECT_STREQ(log.scopeName, "StealJob");
      continue;
    }
    ASSERT_TRUE(workerThreads.count(log.threadId)) << "ran on a thread of no worker";
    EXPECT_STREQ(log.scopeName, "ExecuteJob");
    EXPECT_STREQ(log.threadName, "paJobWorkerThre");
  }
  EXPECT_EQ(Manager().GetWorker(0).GetName(), std::string("paJobWorkerThread 0 (pri 0)"));
}

// Every job takes its temporaries from the arena of the thread running it,
// and the arena is rewound after each job.
TEST_P(JobWorkersTest, JobsAllocateFromTheirWorkersScratchArena) {
  const int32_t workers = GetParam();
  MakePool(workers, false);
  constexpr int32_t kJobs = 128;
  std::vector<ProbeLog> logs(kJobs);
  paJobBatch* batch = m_pool->AllocJobBatch(kJobs, kJobs);
  for (int32_t i = 0; i < kJobs; ++i) {
    ASSERT_TRUE(batch->GetJob(i)->Bind("paTestProbe_job_"));
    batch->GetJob(i)->AddInput(&logs[i], sizeof(ProbeLog));
  }
  const int32_t tag = paJobManager::AllocateTag(Queue());
  Manager().PushJobBatch(Queue(), batch, tag);
  Manager().PushReleaseTag(Queue(), Bit(tag));
  paJob* release = Manager().PushTagRelease(Queue(), tag, "release");
  m_pool->WaitAndFreeJob(release);

  const std::map<uint32_t, int32_t> workerThreads = WorkerThreads();
  std::map<int32_t, const uint8_t*> firstBlock;
  for (const ProbeLog& log : logs) {
    auto worker = workerThreads.find(log.threadId);
    ASSERT_NE(worker, workerThreads.end()) << "the test thread is not the main thread: only workers run jobs";
    const paJobWorker& record = Manager().GetWorker(worker->second);
    EXPECT_EQ(record.GetScratchBytes(), 0x500000u);
    EXPECT_GE(log.block, record.GetArena());
    EXPECT_LE(log.block + 1024, record.GetArena() + record.GetScratchBytes());
    auto [it, inserted] = firstBlock.emplace(worker->second, log.block);
    EXPECT_EQ(it->second, log.block) << "each job starts from the same place in its worker's arena";
  }
  m_pool->WaitAndFreeBatch(batch);
}

INSTANTIATE_TEST_SUITE_P(ForcedWorkerCounts, JobWorkersTest, ::testing::Values(1, 2, 4));

// A batch as large as the run ring fills it; jobs pushed behind it wait in
// the pending list until there is room, and none is lost or overwritten.
TEST_F(JobTest, JobsBehindABatchThatFillsTheRunRingWaitForRoom) {
  MakePool(2, true);
  // Both workers held, so nothing leaves the run ring until the test says.
  paJob* gates[2];
  for (int32_t i = 0; i < 2; ++i) {
    gates[i] = GateJob(m_gates[i]);
    Manager().PushJob(Queue(), gates[i], 0);
    WaitUntil(m_gates[i].started);
  }

  constexpr int32_t kBatch = paJobManager::kRingCapacity;
  constexpr int32_t kSingles = 32;
  std::vector<ProbeLog> logs(kBatch + kSingles);
  std::atomic<int64_t> sum{0};
  paJobBatch* batch = m_pool->AllocJobBatch(kBatch, kBatch);
  for (int32_t i = 0; i < kBatch; ++i) {
    paJob* job = batch->GetJob(i);
    ASSERT_TRUE(job->Bind("paTestProbe_job_"));
    job->AddInput(&logs[i], sizeof(ProbeLog));
    job->AddInput(&sum, sizeof(sum));
    job->AddParam(1);
  }
  const int32_t tag = paJobManager::AllocateTag(Queue());
  Manager().PushJobBatch(Queue(), batch, tag);
  std::vector<paJob*> singles;
  for (int32_t i = 0; i < kSingles; ++i) {
    singles.push_back(ProbeJob(logs[kBatch + i], &sum, 1000));
    Manager().PushJob(Queue(), singles.back(), 1);
  }
  Manager().PushReleaseTag(Queue(), Bit(tag));
  paJob* release = Manager().PushTagRelease(Queue(), tag, "release");
  Manager().Dispatch();
  EXPECT_EQ(Manager().GetPendingCount(), kSingles + 2) << "the batch took the whole ring; the rest waits";

  for (Gate& gate : m_gates) gate.open.store(true);
  m_pool->WaitAndFreeJob(release);
  for (paJob* job : singles) m_pool->WaitAndFreeJob(job);
  EXPECT_EQ(sum.load(), kBatch + kSingles * 1000);
  m_pool->WaitAndFreeBatch(batch);
  for (paJob* job : gates) m_pool->WaitAndFreeJob(job);
}

// With one worker busy, the main thread runs every job it waits for, in
// scopes over the main job arena.
TEST_F(JobTest, WithOneBusyWorkerTheMainThreadRunsTheJobsItWaitsFor) {
  MakePool(1, true);
  Gate& gate = m_gates[0];
  paJob* blocker = GateJob(gate);
  Manager().PushJob(Queue(), blocker, 1);
  WaitUntil(gate.started);

  ProbeLog logs[8];
  std::atomic<int64_t> sum{0};
  paJob* jobs[8];
  for (int32_t i = 0; i < 8; ++i) {
    jobs[i] = ProbeJob(logs[i], &sum, 1);
    Manager().PushJob(Queue(), jobs[i], 0);
  }
  for (paJob* job : jobs) m_pool->WaitAndFreeJob(job);
  EXPECT_EQ(sum.load(), 8);
  const uint8_t* arena = m_pool->GetMainArena();
  for (const ProbeLog& log : logs) {
    EXPECT_EQ(log.threadId, platform::GetCurrentThreadId());
    EXPECT_STREQ(log.scopeName, "StealJob");
    EXPECT_GE(log.block, arena);
    EXPECT_LE(log.block + 1024, arena + paJobPool::kMainScopeBytes);
  }
  EXPECT_EQ(blocker->GetCompletion(), paJob::kQueued) << "the worker is still held";
  gate.open.store(true);
  m_pool->WaitAndFreeJob(blocker);
  EXPECT_EQ(gate.runs.load(), 1);
}

// A record pushed again while it is still queued or running goes in only
// after its earlier run has finished.
TEST_F(JobTest, APushOfARecordStillInFlightWaitsForItsEarlierRun) {
  MakePool(2, false);
  Gate& gate = m_gates[0];
  paJob* job = GateJob(gate);
  Manager().PushJob(Queue(), job, 0);
  WaitUntil(gate.started);

  std::atomic<bool> pushing{false};
  std::atomic<int> runsWhenPushed{-1};
  std::thread pusher([&] {
    pushing = true;
    Manager().PushJob(Queue(), job, 0);
    runsWhenPushed = gate.runs.load();
  });
  WaitUntil(pushing);
  // A waiter on another thread than the main one only yields; the record is
  // running, so it must not come back yet.
  EXPECT_EQ(job->GetCompletion(), paJob::kQueued);
  gate.open.store(true);
  pusher.join();
  EXPECT_GE(runsWhenPushed.load(), 1) << "the second push went in before the first run ended";
  m_pool->WaitForJob(job);
  while (gate.runs.load() < 2) std::this_thread::yield();
  m_pool->WaitAndFreeJob(job);
  EXPECT_EQ(gate.runs.load(), 2);
}

// ---------------------------------------------------------------------------
// Shut-down

TEST_F(JobTest, ShutDownStopsTheWorkersAndIgnoresLaterPushes) {
  // Made and shut down at once, before the workers have settled.
  for (int32_t workers : {1, 4, 32}) {
    paJobPool pool(workers);
    pool.Shutdown();
    pool.Shutdown();
    EXPECT_TRUE(pool.IsShutDown());
    EXPECT_EQ(pool.GetQueue(), nullptr);
  }

  paJobPool& pool = MakePool(2, true);
  paJob* job = pool.AllocJob("late");
  ASSERT_TRUE(job->Bind("paTestGate_job_"));
  job->AddInput(&m_gates[0], sizeof(Gate));
  Queue().disabled.store(true);
  Manager().PushJob(Queue(), job, 0);
  paJobBatch* batch = pool.AllocJobBatch(1, 1);
  Manager().PushJobBatch(Queue(), batch, 0);
  paJob* release = Manager().PushTagRelease(Queue(), 1, "release");
  EXPECT_EQ(job->GetCompletion(), paJob::kAllocated) << "ignored";
  EXPECT_EQ(release->GetCompletion(), paJob::kAllocated);
  Manager().Dispatch();
  EXPECT_EQ(Manager().GetPendingCount(), 0);

  // A record left queued when the pool stops is never run; waiting for it
  // must not hang.
  job->completion.store(paJob::kQueued);
  pool.Shutdown();
  pool.WaitForJob(job);
  pool.WaitAndFreeJob(job);
  pool.WaitAndFreeJob(release);
  pool.WaitAndFreeBatch(batch);
  EXPECT_EQ(m_gates[0].runs.load(), 0);
  EXPECT_EQ(pool.GetInFlightCount(), 0);
}
