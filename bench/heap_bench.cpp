// Allocation speed of the engine heaps against glibc malloc and mimalloc.
//
// Every workload runs once per allocator; an "op" is one allocation and its
// free. After the run a table sets the three side by side per workload.
//
// Linking mimalloc makes it the process's malloc: its library exports malloc
// and __libc_malloc too, so naming either would measure mimalloc twice. The
// glibc peer therefore calls the functions looked up inside libc.so.6 itself.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <mimalloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "support/comparison_report.h"

namespace {

// ---------------------------------------------------------------------------
// Allocators

paHeap* g_benchHeap = nullptr;

using MallocFunction = void* (*)(size_t);
using FreeFunction = void (*)(void*);
MallocFunction g_glibcMalloc = nullptr;
FreeFunction g_glibcFree = nullptr;

struct EngineHeap {
  static constexpr const char* kName = "engine";
  static void* Alloc(size_t size) { return g_benchHeap->Alloc(size); }
  static void Free(void* block) { paHeap::Free(block); }
};

struct GlibcMalloc {
  static constexpr const char* kName = "glibc";
  static void* Alloc(size_t size) { return g_glibcMalloc(size); }
  static void Free(void* block) { g_glibcFree(block); }
};

struct MiMalloc {
  static constexpr const char* kName = "mimalloc";
  static void* Alloc(size_t size) { return mi_malloc(size); }
  static void Free(void* block) { mi_free(block); }
};

// glibc's own malloc and free, whatever else the process has interposed.
bool ResolveGlibc() {
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!libc) return false;
  g_glibcMalloc = reinterpret_cast<MallocFunction>(dlsym(libc, "malloc"));
  g_glibcFree = reinterpret_cast<FreeFunction>(dlsym(libc, "free"));
  if (!g_glibcMalloc || !g_glibcFree) return false;
  // A block from the looked-up malloc must not be one of mimalloc's.
  void* probe = g_glibcMalloc(64);
  const bool isGlibc = probe && !mi_is_in_heap_region(probe);
  g_glibcFree(probe);
  return isGlibc;
}

// ---------------------------------------------------------------------------
// Workloads, made once with fixed seeds so every allocator sees the same one

constexpr size_t kSmallBatch = 1024;
constexpr size_t kMediumBatch = 256;
constexpr size_t kLargeBatch = 16;
constexpr size_t kCrossBatch = 256;
constexpr size_t kCrossSizeCount = 4096;  // a power of two: the index wraps by mask

struct Workload {
  std::vector<size_t> sizes;
  std::vector<uint32_t> freeOrder;  // a permutation of the block indexes
};

Workload MakeWorkload(size_t count, size_t smallest, size_t largest, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> size(smallest, largest);
  Workload workload;
  workload.sizes.resize(count);
  for (size_t& s : workload.sizes) s = size(random);
  workload.freeOrder.resize(count);
  for (size_t i = 0; i < count; ++i) workload.freeOrder[i] = static_cast<uint32_t>(i);
  std::shuffle(workload.freeOrder.begin(), workload.freeOrder.end(), random);
  return workload;
}

const Workload& SmallWorkload() {
  static const Workload workload = MakeWorkload(kSmallBatch, 8, 480, 0x5EED0001);
  return workload;
}
const Workload& MediumWorkload() {
  static const Workload workload = MakeWorkload(kMediumBatch, 1024, 96 * 1024 - 1, 0x5EED0002);
  return workload;
}
const Workload& LargeWorkload() {
  static const Workload workload = MakeWorkload(kLargeBatch, 256 * 1024, 4 * 1024 * 1024, 0x5EED0003);
  return workload;
}
const Workload& CrossWorkload() {
  static const Workload workload = MakeWorkload(kCrossSizeCount, 8, 480, 0x5EED0004);
  return workload;
}

// Time per op on the console, and read back for the table.
void SetOps(benchmark::State& state, size_t opsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * opsPerIteration));
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(opsPerIteration),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// ---------------------------------------------------------------------------
// Benchmarks

// One 64-byte block allocated and freed at once, over and over. Another block
// of the size stays live, as in a running program, so the page is not given
// back on every free.
template <class A>
void SmallPair(benchmark::State& state) {
  void* keeper = A::Alloc(64);
  for (auto _ : state) {
    void* block = A::Alloc(64);
    benchmark::DoNotOptimize(block);
    A::Free(block);
  }
  A::Free(keeper);
  SetOps(state, 1);
}

// The same with nothing else of the size live: the page holding the block
// becomes wholly free on every free.
template <class A>
void SmallPairAlone(benchmark::State& state) {
  for (auto _ : state) {
    void* block = A::Alloc(64);
    benchmark::DoNotOptimize(block);
    A::Free(block);
  }
  SetOps(state, 1);
}

template <class A>
void BatchInReverse(benchmark::State& state, const Workload& workload) {
  const size_t count = workload.sizes.size();
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) blocks[i] = A::Alloc(workload.sizes[i]);
    benchmark::ClobberMemory();
    for (size_t i = count; i-- > 0;) A::Free(blocks[i]);
  }
  SetOps(state, count);
}

template <class A>
void BatchShuffled(benchmark::State& state, const Workload& workload, bool touch) {
  const size_t count = workload.sizes.size();
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      blocks[i] = A::Alloc(workload.sizes[i]);
      // One write so the block is backed by memory, not only addresses.
      if (touch) *static_cast<volatile char*>(blocks[i]) = 1;
    }
    benchmark::ClobberMemory();
    for (uint32_t index : workload.freeOrder) A::Free(blocks[index]);
  }
  SetOps(state, count);
}

template <class A>
void SmallLifo(benchmark::State& state) {
  BatchInReverse<A>(state, SmallWorkload());
}
template <class A>
void SmallRandom(benchmark::State& state) {
  BatchShuffled<A>(state, SmallWorkload(), false);
}
template <class A>
void Medium(benchmark::State& state) {
  BatchShuffled<A>(state, MediumWorkload(), false);
}
template <class A>
void Large(benchmark::State& state) {
  BatchShuffled<A>(state, LargeWorkload(), true);
}

// Blocks pass between the threads in batches, each slot published by its own
// flag, so the hand-over costs little next to the allocator's work.
constexpr size_t kBlocksPerSlot = 64;
constexpr size_t kSlotCount = 8;
static_assert(kCrossBatch % kBlocksPerSlot == 0);

struct alignas(64) BatchSlot {
  std::atomic<bool> full{false};
  void* blocks[kBlocksPerSlot] = {};
};

// This thread allocates small blocks and hands them to a second thread, which
// frees them. At most kSlotCount batches are in flight. The last iteration
// waits until every block is freed, so the measured time covers all the frees.
template <class A>
void CrossThreadFree(benchmark::State& state) {
  const std::vector<size_t>& sizes = CrossWorkload().sizes;
  BatchSlot slots[kSlotCount];
  std::atomic<uint64_t> freedBatches{0};
  std::atomic<bool> stop{false};

  std::thread consumer([&] {
    uint64_t batches = 0;
    for (;;) {
      BatchSlot& slot = slots[batches % kSlotCount];
      if (slot.full.load(std::memory_order_acquire)) {
        for (void* block : slot.blocks) A::Free(block);
        slot.full.store(false, std::memory_order_release);
        freedBatches.store(++batches, std::memory_order_release);
      } else if (stop.load(std::memory_order_acquire)) {
        return;
      } else {
        CpuRelax();
      }
    }
  });

  uint64_t iterations = 0;
  uint64_t batches = 0;
  size_t next = 0;
  for (auto _ : state) {
    for (size_t b = 0; b < kCrossBatch / kBlocksPerSlot; ++b) {
      BatchSlot& slot = slots[batches++ % kSlotCount];
      while (slot.full.load(std::memory_order_acquire)) CpuRelax();
      for (void*& block : slot.blocks) {
        block = A::Alloc(sizes[next]);
        next = (next + 1) & (kCrossSizeCount - 1);
      }
      slot.full.store(true, std::memory_order_release);
    }
    if (++iterations == static_cast<uint64_t>(state.max_iterations)) {
      while (freedBatches.load(std::memory_order_acquire) != batches) CpuRelax();
    }
  }

  stop.store(true, std::memory_order_release);
  consumer.join();
  SetOps(state, kCrossBatch);
}

// ---------------------------------------------------------------------------
// Registration, reporting and the summary table

using BenchmarkFunction = void (*)(benchmark::State&);

std::vector<std::string>& Families() {
  static std::vector<std::string> families;
  return families;
}

// The three allocators' runs of a workload, one after another.
void RegisterFamily(const char* family, BenchmarkFunction engine, BenchmarkFunction glibc,
                    BenchmarkFunction mimalloc) {
  Families().push_back(family);
  const std::pair<const char*, BenchmarkFunction> runs[] = {
      {EngineHeap::kName, engine}, {GlibcMalloc::kName, glibc}, {MiMalloc::kName, mimalloc}};
  for (const auto& [allocator, function] : runs) {
    const std::string name = std::string(family) + "/" + allocator;
    benchmark::RegisterBenchmark(name.c_str(), function)->UseRealTime()->MinTime(0.1);
  }
}

// Prints as usual and keeps each run's nanoseconds per op.
void PrintSummary(const bench::CollectingReporter& reporter) {
  std::printf("\n%-20s %10s %10s %10s %14s %17s\n", "ns per op", "engine", "glibc", "mimalloc",
              "engine/glibc", "engine/mimalloc");
  for (const std::string& family : Families()) {
    const double engine = reporter.Get(family + "/" + EngineHeap::kName);
    const double glibc = reporter.Get(family + "/" + GlibcMalloc::kName);
    const double mimalloc = reporter.Get(family + "/" + MiMalloc::kName);
    if (engine < 0 && glibc < 0 && mimalloc < 0) continue;
    std::printf("%-20s", family.c_str());
    bench::PrintCell(engine, 10);
    bench::PrintCell(glibc, 10);
    bench::PrintCell(mimalloc, 10);
    bench::PrintCell(bench::Ratio(engine, glibc), 14);
    bench::PrintCell(bench::Ratio(engine, mimalloc), 17);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  if (!ResolveGlibc()) {
    std::fprintf(stderr, "bench_heaps: cannot reach glibc's own malloc\n");
    return 1;
  }
  g_benchHeap = paHeapManager::Get().CreateHeap("Bench", 0);

  // Build the workloads now, not inside the first timed run that uses them.
  SmallWorkload();
  MediumWorkload();
  LargeWorkload();
  CrossWorkload();

  RegisterFamily("small_pair_64",
                 SmallPair<EngineHeap>, SmallPair<GlibcMalloc>, SmallPair<MiMalloc>);
  RegisterFamily("small_pair_64_alone",
                 SmallPairAlone<EngineHeap>, SmallPairAlone<GlibcMalloc>, SmallPairAlone<MiMalloc>);
  RegisterFamily("small_lifo",
                 SmallLifo<EngineHeap>, SmallLifo<GlibcMalloc>, SmallLifo<MiMalloc>);
  RegisterFamily("small_random",
                 SmallRandom<EngineHeap>, SmallRandom<GlibcMalloc>, SmallRandom<MiMalloc>);
  RegisterFamily("medium",
                 Medium<EngineHeap>, Medium<GlibcMalloc>, Medium<MiMalloc>);
  RegisterFamily("large",
                 Large<EngineHeap>, Large<GlibcMalloc>, Large<MiMalloc>);
  RegisterFamily("cross_thread_free",
                 CrossThreadFree<EngineHeap>, CrossThreadFree<GlibcMalloc>, CrossThreadFree<MiMalloc>);

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  return 0;
}
