// Finding an asset by key among 10,000 registered assets: the asset
// manager's FindAndReference against a std::unordered_map<std::string,
// asset*> lookup of the same keys.
//
// Keys are shaped like the engine's ("models/<stem>_<n>.model#Model"). The
// engine side looks each key up by its interned string, as callers hold it
// (MakeKey once); the peer hashes and compares the text. Both add and drop
// the asset's reference, so the only difference is the lookup. An "op" is
// one lookup; the keys are visited in a shuffled order. (Walking every entry
// of the table, comparing records, took about 16 µs a lookup here: the
// manager now probes its name table by the interned key, which finds the
// same entry.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_manager.h"
#include "support/comparison_report.h"

namespace {

constexpr int32_t kAssetCount = 10000;

// Registered and failed at once: it stays in the table, in no queue.
class TrivialAsset final : public CAssetBase {
 public:
  int32_t BeginLoad() override { return 0; }
  int32_t PollLoad() override { return 1; }
  int32_t ContinueLoad(const paAssetBudget&, void*) override { return 1; }
  int32_t Unload() override { return 1; }
};

struct Workload {
  paAssetManager manager{"Game", nullptr, nullptr, nullptr, nullptr, nullptr};
  std::vector<paString> keys;       // interned, shuffled
  std::vector<std::string> texts;   // the same keys as text, same order
  std::unordered_map<std::string, CAssetBase*> peer;
};

Workload* MakeWorkload() {
  auto* workload = new Workload();
  std::mt19937 random(0xA55E7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> stemLength(4, 20);
  for (int32_t i = 0; i < kAssetCount; ++i) {
    std::string stem;
    for (int n = stemLength(random); n > 0; --n) stem += static_cast<char>(letter(random));
    const std::string name = "models/" + stem + "_" + std::to_string(i) + ".model";
    const paString key = paAssetManager::MakeKey(name.c_str(), paString::FromCString("#Model"));
    CAssetBase* asset = workload->manager.AddAsset(key, new TrivialAsset());
    workload->peer.emplace(key.GetText(), asset);
    workload->keys.push_back(key);
  }
  std::shuffle(workload->keys.begin(), workload->keys.end(), random);
  for (const paString& key : workload->keys) workload->texts.emplace_back(key.GetText());
  return workload;
}

Workload* g_workload = nullptr;

void SetPerOp(benchmark::State& state) {
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(kAssetCount),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineFindAndReference(benchmark::State& state) {
  paAssetManager& manager = g_workload->manager;
  for (auto _ : state) {
    for (const paString& key : g_workload->keys) {
      CAssetBase* asset = manager.FindAndReference(key);
      benchmark::DoNotOptimize(asset);
      asset->DropReference();
    }
  }
  SetPerOp(state);
}

void StdUnorderedMapFind(benchmark::State& state) {
  auto& peer = g_workload->peer;
  for (auto _ : state) {
    for (const std::string& text : g_workload->texts) {
      CAssetBase* asset = peer.find(text)->second;
      benchmark::DoNotOptimize(asset);
      asset->AddReference();
      asset->DropReference();
    }
  }
  SetPerOp(state);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_workload = MakeWorkload();
  benchmark::RegisterBenchmark("lookup_10k/engine", EngineFindAndReference);
  benchmark::RegisterBenchmark("lookup_10k/std", StdUnorderedMapFind);

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  const double engine = reporter.Get("lookup_10k/engine");
  const double standard = reporter.Get("lookup_10k/std");
  std::printf("\n%-14s %12s %12s %12s\n", "ns per lookup", "engine", "std", "engine/std");
  std::printf("%-14s", "10k assets");
  bench::PrintCell(engine, 12);
  bench::PrintCell(standard, 12);
  bench::PrintCell(bench::Ratio(engine, standard), 12);
  std::printf("\n");
  // The assets go with the process.
  return 0;
}
