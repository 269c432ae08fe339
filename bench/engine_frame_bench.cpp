// The overhead every frame pays: a started engine with a current state that
// does nothing, ticking frames (no services, no frame-rate cap, no Steam
// calls). An "op" is one tick. Reports the median and p99 nanoseconds per
// frame from the repetitions.
//
// Instructions per frame under callgrind (not run in CI):
//   valgrind --tool=callgrind --callgrind-out-file=/tmp/frame.cg
//     build/bench/bench_engine_frame --benchmark_filter=BM_EmptyFrame
//     --benchmark_min_time=0.01 --benchmark_repetitions=1   (one line)
//   callgrind_annotate /tmp/frame.cg | grep 'paGameEngine::Tick'
// and divide the inclusive count of paGameEngine::Tick by the iterations the
// run printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/app/build_types.h"
#include "engine/app/game_engine.h"
#include "engine/app/quit_flag.h"

namespace {

class IdleState final : public CState {
 public:
  const char* GetName() const override { return "IdleState"; }
};

void BM_EmptyFrame(benchmark::State& state) {
  paSetZedaziType(EZedaziType::None);
  paClearQuitFlag();
  paGameEngine engine;
  CWindow window;
  engine.SetWindow(&window);
  engine.FinishStartup();
  if (!engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new IdleState, nullptr, {}, {})) {
    state.SkipWithError("no state");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.Tick());
  }
  engine.Shutdown();
}

double Percentile(const std::vector<double>& values, double fraction) {
  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  const size_t index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

}  // namespace

BENCHMARK(BM_EmptyFrame)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); })
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return Percentile(v, 0.5); });

BENCHMARK_MAIN();
