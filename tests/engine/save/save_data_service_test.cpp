#include "engine/save/save_data_service.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_vtable_map.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/saveable.h"
#include "platform/windows/thread.h"
#include "platform/windows/window_messages.h"
#include "save_job_test_support.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// What a fake job does and has had done to it; it outlives the job, which
// the service destroys.
struct Probe {
  uint32_t userId = 1;
  bool outlivesTask = false;
  // Stands for a job whose thread exists: a cancel is refused (and
  // recorded), the work goes on.
  bool threadRunning = false;
  // When positive, the job ends as success on that many-th update after it
  // was started (a thread finishing by itself).
  int32_t finishAfterUpdates = 0;

  ETaskStatus status = ETaskStatus::Idle;
  paErrorInfo lastError;
  int32_t starts = 0;
  int32_t updates = 0;
  int32_t cancels = 0;
  bool cancelRequested = false;
  bool destroyed = false;

  void Finish(ETaskStatus end, paErrorInfo error = {}) {
    status = end;
    lastError = error;
    threadRunning = false;
  }
};

// A job whose status the test drives through its probe.
class FakeJob final : public paSaveJob {
 public:
  explicit FakeJob(Probe& probe) : m_probe(probe) {}
  ~FakeJob() override { m_probe.destroyed = true; }

  void Start() override {
    ++m_probe.starts;
    if (!paIsTaskFinished(m_probe.status)) m_probe.status = ETaskStatus::Busy;
  }
  bool Update(paTime) override {
    if (m_probe.starts > 0) {
      ++m_probe.updates;
      if (m_probe.finishAfterUpdates > 0 && m_probe.updates >= m_probe.finishAfterUpdates) {
        m_probe.Finish(ETaskStatus::Success);
      }
    }
    return paIsTaskFinished(m_probe.status);
  }
  ETaskStatus GetStatus() const override { return m_probe.status; }
  paErrorInfo GetLastError() const override { return m_probe.lastError; }
  bool Cancel() override {
    ++m_probe.cancels;
    if (paIsTaskFinished(m_probe.status)) return true;
    if (m_probe.threadRunning) {
      m_probe.cancelRequested = true;
      return false;
    }
    m_probe.Finish(ETaskStatus::Cancelled, paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
    return true;
  }
  bool OutlivesTask() const override { return m_probe.outlivesTask; }
  uint32_t GetUserIndex() const override { return m_probe.userId; }

 private:
  Probe& m_probe;
};

const paErrorInfo kCancelledError = paErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
const paErrorInfo kRefusedError = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE);

// How a fake job is queued.
struct Flags {
  uint32_t userId = 1;
  bool uncancellable = false;
  bool writes = false;
  bool outlivesTask = false;
};

class SaveDataServiceTest : public ::testing::Test {
 protected:
  // Queues a fake job; the test owns the task, as a caller does.
  paSaveTask* Submit(Probe*& probe, Flags flags = {}) {
    probe = &probes.emplace_back();
    probe->userId = flags.userId;
    probe->outlivesTask = flags.outlivesTask;
    return Keep(service->Queue(new FakeJob(*probe), flags.uncancellable, flags.writes));
  }
  paSaveTask* Submit(Flags flags = {}) {
    Probe* probe = nullptr;
    return Submit(probe, flags);
  }
  paSaveTask* Keep(paSaveTask* task) {
    tasks.emplace_back(task);
    return task;
  }
  // Destroys a task the test kept, as "dispose" does.
  void Dispose(paSaveTask* task) {
    for (auto& kept : tasks) {
      if (kept.get() == task) kept.reset();
    }
  }
  void Update() { service->Update(paTime{}); }
  int32_t Queued() const { return service->GetQueue().GetCount(); }

  paTestSaveConstants constants;
  paTestSaveUsers users;
  paLocalFileSystem disk;
  paTestSaveUsers::User& user1 = users.Add(1);
  paTestSaveUsers::User& user2 = users.Add(2);
  std::deque<Probe> probes;
  // A small scratch buffer: these tests run no file job.
  std::unique_ptr<paSaveDataService> service = std::make_unique<paSaveDataService>(users, constants, disk, 4096);
  // Declared last, destroyed first: the tasks go while the service exists.
  std::vector<std::unique_ptr<paSaveTask>> tasks;
};

TEST_F(SaveDataServiceTest, JobsRunOneAtATimeInOrderAndTheNextStartsInTheUpdateThatRemovesTheLast) {
  struct Case {
    ETaskStatus end;
    paErrorInfo error;
  };
  const Case cases[] = {
      {ETaskStatus::Success, {}},
      {ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::SAVE_DISK_FULL, 112)},
      {ETaskStatus::Cancelled, kCancelledError},
  };
  for (const Case& c : cases) {
    Probe* first = nullptr;
    Probe* second = nullptr;
    paSaveTask* firstTask = Submit(first);
    paSaveTask* secondTask = Submit(second);
    EXPECT_EQ(first->starts, 0) << "submission never starts a job";
    EXPECT_EQ(firstTask->GetStatus(), ETaskStatus::Busy);
    EXPECT_EQ(firstTask->GetLastError(), paErrorInfo{});

    Update();
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(second->starts, 0) << "only the front job is current";
    EXPECT_EQ(service->GetQueue().GetCurrentJob(), service->GetQueue().At(0).job);
    Update();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->starts, 0);

    first->Finish(c.end, c.error);
    Update();
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(firstTask->GetStatus(), c.end);
    EXPECT_EQ(firstTask->GetLastError(), c.error);
    EXPECT_FALSE(firstTask->IsQueued());
    EXPECT_EQ(second->starts, 1) << "started in the update that removed the first";
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(secondTask->GetStatus(), ETaskStatus::Busy);
    EXPECT_EQ(Queued(), 1);

    second->Finish(ETaskStatus::Success);
    Update();
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(service->GetQueue().GetCurrentJob(), nullptr);
  }
}

TEST_F(SaveDataServiceTest, AJobFinalBeforeItStartsGetsNoWorkAndGoesInTheUpdateAfterItBecameCurrent) {
  Probe* probe = nullptr;
  paSaveTask* task = Submit(probe);
  probe->Finish(ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID));
  Update();
  EXPECT_EQ(probe->starts, 1);
  EXPECT_EQ(probe->status, ETaskStatus::Error) << "Start leaves a final status alone";
  EXPECT_FALSE(probe->destroyed);
  Update();
  EXPECT_TRUE(probe->destroyed);
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Error);
  EXPECT_EQ(task->GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID));
}

TEST_F(SaveDataServiceTest, CancelThroughTheTask) {
  // A save: refused, the job runs on to its end.
  {
    Probe* save = nullptr;
    paSaveTask* task = Submit(save, {.uncancellable = true, .writes = true});
    EXPECT_TRUE(task->Cancel());
    EXPECT_EQ(save->cancels, 0);
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Busy);
    Update();
    save->Finish(ETaskStatus::Success);
    Update();
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Success);
  }
  // A waiting job: ends at once, its slot removed; the job before it runs on.
  {
    Probe* running = nullptr;
    Probe* waiting = nullptr;
    paSaveTask* runningTask = Submit(running);
    paSaveTask* waitingTask = Submit(waiting);
    Update();
    EXPECT_TRUE(waitingTask->Cancel());
    EXPECT_TRUE(waiting->destroyed);
    EXPECT_EQ(waitingTask->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(waitingTask->GetLastError(), kCancelledError);
    EXPECT_EQ(Queued(), 1);
    // The current job, started but without a thread yet: ends at once too,
    // and the queue is free for the next.
    running->status = ETaskStatus::Busy;
    EXPECT_TRUE(runningTask->Cancel());
    EXPECT_TRUE(running->destroyed);
    EXPECT_EQ(service->GetQueue().GetCurrentJob(), nullptr);
    EXPECT_EQ(Queued(), 0);
    Probe* next = nullptr;
    Submit(next);
    Update();
    EXPECT_EQ(next->starts, 1);
    next->Finish(ETaskStatus::Success);
    Update();
  }
  // A job whose thread runs: asked only; the task gets its status now and
  // its end later.
  {
    Probe* load = nullptr;
    paSaveTask* task = Submit(load);
    Update();
    load->threadRunning = true;
    EXPECT_FALSE(task->Cancel());
    EXPECT_TRUE(load->cancelRequested);
    EXPECT_FALSE(load->destroyed);
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Busy);
    load->Finish(ETaskStatus::Cancelled, kCancelledError);
    Update();
    EXPECT_TRUE(load->destroyed);
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Cancelled);
  }
  EXPECT_EQ(Queued(), 0);
}

TEST_F(SaveDataServiceTest, DestroyingTheTaskDropsOrOrphansItsJob) {
  // A job that uses the caller's memory goes with its task, waiting or
  // running (destroying a running one waits for its thread).
  for (const bool running : {false, true}) {
    Probe* probe = nullptr;
    paSaveTask* task = Submit(probe);
    if (running) Update();
    Dispose(task);
    EXPECT_EQ(probe->cancels, 1);
    EXPECT_TRUE(probe->destroyed);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(service->GetQueue().GetCurrentJob(), nullptr);
  }
  // A job that may outlive its task, still waiting: cancelled, then removed
  // unrun when it reaches the front.
  {
    Probe* first = nullptr;
    Probe* orphan = nullptr;
    Submit(first);
    paSaveTask* task = Submit(orphan, {.outlivesTask = true});
    Update();
    Dispose(task);
    EXPECT_EQ(orphan->status, ETaskStatus::Cancelled);
    EXPECT_FALSE(orphan->destroyed);
    EXPECT_EQ(service->GetQueue().At(1).task, nullptr);
    first->Finish(ETaskStatus::Success);
    Update();
    Update();
    EXPECT_TRUE(orphan->destroyed);
    EXPECT_EQ(orphan->updates, 1);
    EXPECT_EQ(orphan->status, ETaskStatus::Cancelled);
    EXPECT_EQ(Queued(), 0);
  }
  // ... and with its thread running: it completes its work, reporting to
  // nobody.
  {
    Probe* orphan = nullptr;
    paSaveTask* task = Submit(orphan, {.writes = true, .outlivesTask = true});
    Update();
    orphan->threadRunning = true;
    Dispose(task);
    EXPECT_TRUE(orphan->cancelRequested);
    EXPECT_FALSE(orphan->destroyed);
    EXPECT_TRUE(service->HasSaveInProgress());
    orphan->Finish(ETaskStatus::Success);
    Update();
    EXPECT_TRUE(orphan->destroyed);
    EXPECT_EQ(Queued(), 0);
  }
}

TEST_F(SaveDataServiceTest, ADisassociatedTaskNoLongerReachesItsJob) {
  Probe* probe = nullptr;
  paSaveTask* task = Submit(probe);
  Update();
  service->DisassociateExternalTask(task);
  EXPECT_FALSE(task->IsQueued());
  EXPECT_TRUE(task->Cancel());
  Dispose(task);
  EXPECT_EQ(probe->cancels, 0);
  EXPECT_FALSE(probe->destroyed);
  EXPECT_EQ(Queued(), 1);
  probe->Finish(ETaskStatus::Success);
  Update();
  EXPECT_TRUE(probe->destroyed);
  EXPECT_EQ(Queued(), 0);
  // A task the service never queued is ignored.
  CDummyTask foreign(ETaskStatus::Busy, 0);
  service->DisassociateExternalTask(&foreign);
  service->DisassociateExternalTask(nullptr);
}

TEST_F(SaveDataServiceTest, ASignOutCancelsTheJobsOfThatUserAndOfUsersNoLongerSignedIn) {
  Probe* running1 = nullptr;
  Probe* waiting1 = nullptr;
  Probe* waiting2 = nullptr;
  Probe* save1 = nullptr;
  Probe* gone = nullptr;
  Submit(running1, {.userId = 1});
  paSaveTask* waiting1Task = Submit(waiting1, {.userId = 1});
  Submit(waiting2, {.userId = 2});
  paSaveTask* save1Task = Submit(save1, {.userId = 1, .uncancellable = true, .writes = true});
  Submit(gone, {.userId = 9});
  paSaveTask* notice = Keep(service->ShowInsufficientSpaceDialog(paTestSaveUsers::AsUser(user1), CSaveDescriptor(),
                                                                 paDataBuffer(), 1000));
  Update();
  running1->threadRunning = true;

  users.SignOut(user1);
  Update();

  EXPECT_TRUE(running1->cancelRequested) << "a running job is only asked";
  EXPECT_FALSE(running1->destroyed);
  EXPECT_TRUE(waiting1->destroyed);
  EXPECT_EQ(waiting1Task->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(waiting1Task->GetLastError(), kCancelledError);
  EXPECT_TRUE(save1->destroyed) << "a sign-out cancels saves too";
  EXPECT_EQ(save1Task->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_TRUE(gone->destroyed);
  EXPECT_FALSE(waiting2->destroyed);
  EXPECT_EQ(waiting2->cancels, 0);
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Busy) << "a request without a job is left alone";
  EXPECT_EQ(Queued(), 3);

  running1->Finish(ETaskStatus::Cancelled, kCancelledError);
  Update();
  EXPECT_EQ(waiting2->starts, 1);
}

TEST_F(SaveDataServiceTest, TheQueriesCountEveryQueuedSlotTheRunningOneIncluded) {
  EXPECT_FALSE(service->HasAsyncJobInProgress());
  EXPECT_FALSE(service->HasNonSilentAsyncJobInProgress());
  EXPECT_FALSE(service->HasSaveInProgress());

  Probe* load = nullptr;
  Probe* save = nullptr;
  Submit(load);
  EXPECT_TRUE(service->HasAsyncJobInProgress());
  EXPECT_TRUE(service->HasNonSilentAsyncJobInProgress());
  EXPECT_FALSE(service->HasSaveInProgress()) << "a load writes nothing";
  Submit(save, {.uncancellable = true, .writes = true});
  EXPECT_TRUE(service->HasSaveInProgress()) << "waiting";
  Update();
  load->Finish(ETaskStatus::Success);
  Update();
  EXPECT_EQ(save->starts, 1);
  EXPECT_TRUE(service->HasSaveInProgress()) << "running";
  save->Finish(ETaskStatus::Success);
  Update();
  EXPECT_FALSE(service->HasAsyncJobInProgress());
  EXPECT_FALSE(service->HasSaveInProgress());
}

TEST_F(SaveDataServiceTest, TheInsufficientSpaceNoticeWaitsItsTurnAndEndsAsSuccessWithoutStarting) {
  Probe* before = nullptr;
  Probe* after = nullptr;
  Submit(before);
  paSaveTask* notice = Keep(service->ShowInsufficientSpaceDialog(paTestSaveUsers::AsUser(user1), CSaveDescriptor(),
                                                                 paDataBuffer(), int64_t{1} << 40));
  Submit(after);
  EXPECT_EQ(Queued(), 3);
  EXPECT_TRUE(service->HasAsyncJobInProgress());
  EXPECT_FALSE(service->HasSaveInProgress());
  EXPECT_TRUE(notice->Cancel()) << "nothing to cancel";
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Busy);

  Update();
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Busy) << "it waits behind the running job";
  before->Finish(ETaskStatus::Success);
  Update();
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(notice->GetLastError(), paErrorInfo{});
  EXPECT_EQ(after->starts, 1) << "the next job starts in the same update";
  EXPECT_EQ(Queued(), 1);

  // Disposed while it waits: just removed.
  paSaveTask* dropped = Keep(service->ShowInsufficientSpaceDialog(paTestSaveUsers::AsUser(user1), CSaveDescriptor(),
                                                                  paDataBuffer(), 0));
  EXPECT_EQ(Queued(), 2);
  Dispose(dropped);
  EXPECT_EQ(Queued(), 1);
}

TEST_F(SaveDataServiceTest, AFullQueueRefusesTheRequestWithAFinishedTaskAndKeepsItsSlots) {
  std::vector<Probe*> queued(paSaveQueue::kCapacity);
  for (Probe*& probe : queued) Submit(probe);
  EXPECT_EQ(Queued(), paSaveQueue::kCapacity);

  Probe* refused = nullptr;
  paSaveTask* task = Submit(refused, {.writes = true});
  EXPECT_TRUE(refused->destroyed);
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Error);
  EXPECT_EQ(task->GetLastError(), kRefusedError);
  EXPECT_FALSE(task->IsQueued());
  EXPECT_FALSE(service->HasSaveInProgress());
  paSaveTask* notice = Keep(service->ShowInsufficientSpaceDialog(paTestSaveUsers::AsUser(user1), CSaveDescriptor(),
                                                                 paDataBuffer(), 0));
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Error);
  EXPECT_EQ(Queued(), paSaveQueue::kCapacity);
  Dispose(task);

  // The queued ones still run in order.
  for (Probe* probe : queued) {
    Update();
    EXPECT_EQ(probe->starts, 1);
    probe->Finish(ETaskStatus::Success);
  }
  Update();
  EXPECT_EQ(Queued(), 0);
}

TEST_F(SaveDataServiceTest, ShutdownWaitsForTheRunningJobAndCancelsTheRest) {
  Probe* running = nullptr;
  Probe* waiting = nullptr;
  paSaveTask* runningTask = Submit(running, {.uncancellable = true, .writes = true});
  Update();
  running->threadRunning = true;
  running->finishAfterUpdates = 4;
  paSaveTask* waitingTask = Submit(waiting);
  paSaveTask* notice = Keep(service->ShowInsufficientSpaceDialog(paTestSaveUsers::AsUser(user1), CSaveDescriptor(),
                                                                 paDataBuffer(), 0));

  service->Shutdown();
  EXPECT_EQ(users.m_watchEnded, 1);
  EXPECT_EQ(running->updates, 4) << "polled until its thread finished";
  EXPECT_TRUE(running->destroyed);
  EXPECT_EQ(runningTask->GetStatus(), ETaskStatus::Success);
  EXPECT_TRUE(waiting->destroyed);
  EXPECT_EQ(waitingTask->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(notice->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(service->GetCompressionBuffer().GetData(), nullptr);

  // Nothing runs after it: new requests are refused.
  Probe* late = nullptr;
  paSaveTask* lateTask = Submit(late);
  EXPECT_TRUE(late->destroyed);
  EXPECT_EQ(lateTask->GetStatus(), ETaskStatus::Error);
  service->Shutdown();
  EXPECT_EQ(users.m_watchEnded, 1);
}

TEST_F(SaveDataServiceTest, ShutdownPumpsWindowMessagesWhileItWaits) {
  CSystemEventManager events;
  std::vector<uint32_t> codes;
  (void)events.RegisterHandler(
      [](uint64_t, uint32_t code, void* seen, paMemorySerialiser&) {
        static_cast<std::vector<uint32_t>*>(seen)->push_back(code);
      },
      &codes);
  paSaveDataService pumping(users, constants, disk, 4096, &events);
  Probe probe;
  paSaveTask* task = Keep(pumping.Queue(new FakeJob(probe), true, true));
  pumping.Update(paTime{});
  probe.threadRunning = true;
  probe.finishAfterUpdates = 3;

  platform::DiscardQueuedMessages();
  ASSERT_TRUE(platform::PostMessage(nullptr, platform::kWmUser + platform::kWmActivateApp, 1, 0));
  pumping.Shutdown();
  EXPECT_EQ(codes, std::vector<uint32_t>{platform::kWmActivateApp}) << "pumped during the wait";
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u);
}

TEST_F(SaveDataServiceTest, TasksHeldPastTheServiceNoLongerReachItsQueue) {
  Probe* probe = nullptr;
  paSaveTask* task = Submit(probe);
  Update();
  service.reset();  // shuts down: the job (no thread) is cancelled
  EXPECT_TRUE(probe->destroyed);
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_TRUE(task->Cancel());
  Dispose(task);  // the queue is gone; the sanitizer build checks nothing reads it
}

TEST_F(SaveDataServiceTest, CreationWatchesSignInsAndAJobSetupReadsTheUserAndTheSharedParts) {
  EXPECT_EQ(users.m_watchBegun, 1);
  EXPECT_EQ(users.m_watchEnded, 0);
  const paSaveJobSetup setup = service->MakeJobSetup(paTestSaveUsers::AsUser(user2));
  EXPECT_EQ(setup.user, &paTestSaveUsers::AsUser(user2));
  EXPECT_EQ(setup.users, &users);
  EXPECT_TRUE(users.IsSameController(setup.controllerInfo, user2.info));
  EXPECT_EQ(setup.userId, 2u);
  EXPECT_EQ(setup.constants, &constants);
  EXPECT_EQ(setup.files, &disk);
  EXPECT_EQ(setup.compressionBuffer, &service->GetCompressionBuffer());

  // The real scratch space: 45 MiB, zero-filled, made once.
  paSaveDataService full(users, constants, disk);
  const paDataBuffer& buffer = full.GetCompressionBuffer();
  ASSERT_EQ(buffer.GetSize(), 47185920u);
  EXPECT_EQ(buffer.GetData()[0], 0);
  EXPECT_EQ(buffer.GetData()[buffer.GetSize() - 1], 0);
}

// ---------------------------------------------------------------------------
// Script face

class SaveDataServiceLuaTest : public LuaTest {
 protected:
  void SetUp() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    LuaTest::SetUp();
  }
  void TearDown() override {
    LuaTest::TearDown();
    paSetMainThreadId(0);
  }
  void RegisterBinders() override {
    RunAllBinders();
  }

  paSaveTask* Submit(Probe*& probe, bool writes) {
    probe = &probes.emplace_back();
    return service->Queue(new FakeJob(*probe), false, writes);
  }
  void SetGlobalTask(const char* name, CTask* task) {
    paLuaStack<CTask*>::Push(L, task);
    lua_setglobal(L, name);
  }

  paTestSaveConstants constants;
  paTestSaveUsers users;
  paLocalFileSystem disk;
  std::deque<Probe> probes;
  std::unique_ptr<paSaveDataService> service;
};

TEST_F(SaveDataServiceLuaTest, TheGlobalGivesTheProgramsServiceAndItsQueriesAnswer) {
  EXPECT_TRUE(Returns("getSaveDataService()", {nullptr}));
  service = std::make_unique<paSaveDataService>(users, constants, disk, 4096);
  ASSERT_EQ(paSaveDataService::GetCurrent(), service.get());
  ASSERT_TRUE(Runs("svc = getSaveDataService()"));
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress(), svc:hasNonSilentAsyncJobInProgress(), svc:hasSaveInProgress()",
                      {false, false, false}));

  Probe* load = nullptr;
  Probe* remove = nullptr;
  std::unique_ptr<paSaveTask> loadTask(Submit(load, false));
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress(), svc:hasNonSilentAsyncJobInProgress(), svc:hasSaveInProgress()",
                      {true, true, false}));
  SetGlobalTask("task", Submit(remove, true));
  EXPECT_TRUE(Returns("svc:hasSaveInProgress()", {true}));
  // Disposing of a task drops its waiting job.
  ASSERT_TRUE(Runs("task:dispose()"));
  EXPECT_TRUE(remove->destroyed);
  EXPECT_TRUE(Returns("svc:hasSaveInProgress()", {false}));

  service.reset();
  EXPECT_TRUE(Returns("getSaveDataService()", {nullptr}));
}

TEST_F(SaveDataServiceLuaTest, ADisassociatedTaskCanBeDisposedWithoutTouchingItsJob) {
  service = std::make_unique<paSaveDataService>(users, constants, disk, 4096);
  Probe* probe = nullptr;
  SetGlobalTask("task", Submit(probe, false));
  ASSERT_TRUE(Runs("svc = getSaveDataService(); svc:disassociateExternalTask(task); task:dispose()"));
  EXPECT_FALSE(probe->destroyed);
  EXPECT_EQ(probe->cancels, 0);
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {true}));
  ExpectErrors({{"svc:disassociateExternalTask(5)", "CTask"}, {"svc.hasSaveInProgress(5)", "CSaveDataService"}});
}

TEST_F(SaveDataServiceLuaTest, TheInsufficientSpaceNoticeReadsItsArgumentsAndAnswersATask) {
  // A stand-in for the social layer's "CUser", registered on the record the
  // social layer uses.
  RunRegistrar([](lua_State* state) {
    paLua::ReferenceClass<paTestSaveUsers::User>(state, paSaveUserRecord(), "CUser").End();
  });
  paTestSaveUsers::User& user = users.Add(1);
  SetGlobalObject("user", *paSaveUserRecord(), &user);
  service = std::make_unique<paSaveDataService>(users, constants, disk, 4096);

  ASSERT_TRUE(Runs("svc = getSaveDataService()\n"
                   "task = svc:showInsufficientSpaceDialog(user, CSaveDescriptor(), CDataBuffer(4), LargeInt())"));
  EXPECT_TRUE(Returns("task:isComplete(), svc:hasAsyncJobInProgress()", {false, true}));
  service->Update(paTime{});
  EXPECT_TRUE(Returns("task:isComplete(), svc:hasAsyncJobInProgress()", {true, false}));
  ASSERT_TRUE(Runs("task:dispose()"));
  ExpectErrors({
      {"svc:showInsufficientSpaceDialog(CSaveDescriptor(), CSaveDescriptor(), CDataBuffer(4), LargeInt())", "CUser"},
      {"svc:showInsufficientSpaceDialog(user, user, CDataBuffer(4), LargeInt())", "CSaveDescriptor"},
      {"svc:showInsufficientSpaceDialog(user, CSaveDescriptor(), nil, LargeInt())", "CDataBuffer"},
      {"svc:showInsufficientSpaceDialog(user, CSaveDescriptor(), CDataBuffer(4), 5)", "LargeInt"},
  });
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {false})) << "a refused call queues nothing";
}

// A saveable object of the tests, bound as the interface class itself.
struct TestSaveable final : CISaveable {
  static inline int32_t s_destroyed = 0;
  ~TestSaveable() override { ++s_destroyed; }
};

TEST_F(SaveDataServiceLuaTest, ASaveableCrossesAsItsOwnLuaValue) {
  EXPECT_TRUE(Returns("type(CISaveable)", {"table"}));
  TestSaveable probe;
  paLuaVtableMap::Set(paLuaGetVtable(static_cast<paLuaInstance*>(&probe)), paLua::GetSaveableRecord());

  TestSaveable::s_destroyed = 0;
  auto* saveable = new TestSaveable;
  paLuaStack<CISaveable*>::Push(L, saveable);
  lua_setglobal(L, "a");
  paLuaStack<CISaveable*>::Push(L, saveable);
  lua_setglobal(L, "b");
  EXPECT_TRUE(Returns("rawequal(a, b)", {true})) << "one Lua value for life";
  lua_getglobal(L, "a");
  EXPECT_EQ(paLuaStack<CISaveable*>::Get(L, -1), saveable);
  lua_pop(L, 1);

  ASSERT_TRUE(Runs("a = nil; b = nil"));
  FullGc();
  EXPECT_EQ(TestSaveable::s_destroyed, 1) << "only Lua held it";
}

}  // namespace
