// The engine's job system against oneTBB.
//
// Two workloads, each run once per scheduler:
//   - empty_round_trip: one job that does nothing, pushed and waited for;
//   - frame_64x20us: a frame of 64 jobs of about 20 microseconds of work each.
//     The engine pushes them as one batch under a tag, then a fence and a
//     notify job, and waits for the notify job (the main thread helps); oneTBB
//     runs a task_group of 64 tasks and waits.
// Both use every processor: the engine with the processors less one as
// workers plus the waiting main thread, oneTBB with its default arena.
// After the run a table sets the two side by side.

#include <benchmark/benchmark.h>
#include <tbb/task_group.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"
#include "support/comparison_report.h"

namespace {

// ---------------------------------------------------------------------------
// Work

constexpr int32_t kFrameJobs = 64;
constexpr double kWorkMicroseconds = 20.0;

uint64_t g_workSteps = 1;

// A chain of dependent multiply-adds the compiler cannot fold.
uint64_t Work(uint64_t steps, uint64_t seed) {
  uint64_t x = seed;
  for (uint64_t i = 0; i < steps; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
  return x;
}

// Steps that take about kWorkMicroseconds on one core.
uint64_t CalibrateWork() {
  constexpr uint64_t kProbe = 4'000'000;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Work(kProbe, static_cast<uint64_t>(round)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, seconds);
  }
  const double perStep = best / kProbe;
  return std::max<uint64_t>(1, static_cast<uint64_t>(kWorkMicroseconds * 1e-6 / perStep));
}

void paBenchEmpty_job_(paScope*, paJob*, paJobSlot*, uint32_t, paJobSlot*, uint32_t) {}
PA_REGISTER_JOB(paBenchEmpty_job_);

// param 0: steps; output 0: where the result goes.
void paBenchWork_job_(paScope*, paJob* job, paJobSlot*, uint32_t, paJobSlot* outputs, uint32_t) {
  *static_cast<uint64_t*>(outputs[0].pointer) = Work(job->params[0], reinterpret_cast<uintptr_t>(job));
}
PA_REGISTER_JOB(paBenchWork_job_);

int32_t WorkerCount() {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<int32_t>(std::clamp<long>(processors - 1, 1, paJobManager::kMaxWorkers));
}

// A job that is not registered would run nothing and time an empty loop.
void BindOrStop(paJob* job, const char* name) {
  if (!job->Bind(name)) paFatalStop();
}

void SetOps(benchmark::State& state, size_t opsPerIteration) {
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(opsPerIteration),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// Engine

paJobPool* g_pool = nullptr;

void EngineEmptyRoundTrip(benchmark::State& state) {
  paJobQueue& queue = *g_pool->GetQueue();
  paJobManager& manager = *g_pool->GetManager();
  for (auto _ : state) {
    paJob* job = g_pool->AllocJob("empty");
    BindOrStop(job, "paBenchEmpty_job_");
    manager.PushJob(queue, job, 0);
    g_pool->WaitAndFreeJob(job);
  }
  SetOps(state, 1);
}

void EngineFrame(benchmark::State& state) {
  paJobQueue& queue = *g_pool->GetQueue();
  paJobManager& manager = *g_pool->GetManager();
  uint64_t results[kFrameJobs] = {};
  const int32_t tag = paJobManager::AllocateTag(queue);
  for (auto _ : state) {
    paJobBatch* batch = g_pool->AllocJobBatch(kFrameJobs, kFrameJobs);
    for (int32_t i = 0; i < kFrameJobs; ++i) {
      paJob* job = batch->GetJob(i);
      BindOrStop(job, "paBenchWork_job_");
      job->AddParam(g_workSteps);
      job->AddOutput(&results[i], sizeof(uint64_t));
    }
    manager.PushJobBatch(queue, batch, tag);
    manager.PushReleaseTag(queue, 1u << tag);
    paJob* notify = manager.PushNotifyJob(queue, tag, "frame");
    g_pool->WaitAndFreeJob(notify);
    g_pool->WaitAndFreeBatch(batch);
  }
  benchmark::DoNotOptimize(results);
  g_pool->WaitAndFreeJob(manager.PushTagRelease(queue, tag, "frame end"));
  SetOps(state, 1);
}

// ---------------------------------------------------------------------------
// oneTBB

void TbbEmptyRoundTrip(benchmark::State& state) {
  tbb::task_group group;
  for (auto _ : state) {
    group.run([] {});
    group.wait();
  }
  SetOps(state, 1);
}

void TbbFrame(benchmark::State& state) {
  uint64_t results[kFrameJobs] = {};
  tbb::task_group group;
  for (auto _ : state) {
    for (int32_t i = 0; i < kFrameJobs; ++i) {
      group.run([&results, i] { results[i] = Work(g_workSteps, reinterpret_cast<uintptr_t>(&results[i])); });
    }
    group.wait();
  }
  benchmark::DoNotOptimize(results);
  SetOps(state, 1);
}

// ---------------------------------------------------------------------------
// Registration, reporting and the summary table

using BenchmarkFunction = void (*)(benchmark::State&);
constexpr const char* kEngine = "engine";
constexpr const char* kTbb = "oneTBB";

std::vector<std::string>& Families() {
  static std::vector<std::string> families;
  return families;
}

void RegisterFamily(const char* family, BenchmarkFunction engine, BenchmarkFunction tbb) {
  Families().push_back(family);
  const std::pair<const char*, BenchmarkFunction> runs[] = {{kEngine, engine}, {kTbb, tbb}};
  for (const auto& [scheduler, function] : runs) {
    const std::string name = std::string(family) + "/" + scheduler;
    benchmark::RegisterBenchmark(name.c_str(), function)->UseRealTime()->MinTime(0.5);
  }
}

// Nanoseconds below 10 us, microseconds from there, so both rows read well.
void PrintTime(double ns) {
  if (ns >= 10'000) {
    bench::PrintCell(ns / 1000, 11, "%.1f us");
  } else {
    bench::PrintCell(ns, 11, "%.0f ns");
  }
}

void PrintSummary(const bench::CollectingReporter& reporter, int32_t workers) {
  std::printf("\nengine: %d workers + the waiting main thread; work per frame job: %.0f us (%llu steps)\n", workers,
              kWorkMicroseconds, static_cast<unsigned long long>(g_workSteps));
  std::printf("%-20s %11s %11s %14s\n", "per op", kEngine, kTbb, "engine/oneTBB");
  for (const std::string& family : Families()) {
    const double engine = reporter.Get(family + "/" + kEngine);
    const double tbb = reporter.Get(family + "/" + kTbb);
    if (engine < 0 && tbb < 0) continue;
    std::printf("%-20s", family.c_str());
    PrintTime(engine);
    PrintTime(tbb);
    bench::PrintCell(bench::Ratio(engine, tbb), 14);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  g_workSteps = CalibrateWork();
  paJobRegistry::Build();
  paSetMainThreadId(platform::GetCurrentThreadId());
  const int32_t workers = WorkerCount();
  g_pool = new paJobPool(workers);

  RegisterFamily("empty_round_trip", EngineEmptyRoundTrip, TbbEmptyRoundTrip);
  RegisterFamily("frame_64x20us", EngineFrame, TbbFrame);

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter, workers);
  delete g_pool;
  return 0;
}
