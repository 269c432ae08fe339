// Input latency: from a pad press (the stand-in pad's state changed) to the
// first state update that sees it. The press travels as in the game:
// "InputThread" polls the pad and pushes the change into its event ring, the
// frame's latch (after the state update) copies it into the device, and the
// next frame's state update reads it. So one press waits for the next poll
// (0-5 ms of sleep plus the poll itself), then for a frame's latch, then for
// the next frame's state update.
//
// An engine with its window focused, the real input device manager (the
// machine's devices: keyboard, mouse and four XInput pad slots) and control
// manager in its slots, and a state that watches pad 0's "A" and notes when
// it first sees it. Each iteration waits a random 0-5 ms (so presses fall at
// random points of the poll period), presses A between two ticks, ticks
// until the state has seen it and records press to sighting (manual time);
// then releases it and ticks until the state sees the release (not timed).
// Reports the median, p99 and worst of the single presses in microseconds.
//
// The press lands between two frames, just before a frame's start: with
// uncapped frames the poll period dominates (expected: a median near the
// mean wait of 2.5 ms plus the poll and a frame); at 60 Hz the press always
// misses the next frame's latch (it runs before the poll comes) and is seen
// two frame periods later (about 33 ms), the worst phase a press can have.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/app/build_types.h"
#include "engine/app/game_engine.h"
#include "engine/app/quit_flag.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_device.h"
#include "engine/input/input_device_enumeration.h"
#include "engine/input/input_device_manager.h"
#include "engine/input/input_killed.h"
#include "platform/windows/xinput.h"

namespace {

constexpr int32_t kPadA = 7;

// Records what pad 0's "A" reads in each state update.
class WatchState final : public CState {
 public:
  explicit WatchState(const CIInputControlManager& controls) : m_controls(controls) {}
  const char* GetName() const override { return "WatchState"; }
  void Update(CStateMachine*, CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override {
    CInputControllerInfo pad = CInputControllerInfo::MakeEmpty();
    pad.type = EDeviceType::Pad;
    pad.controllerIndex = 0;
    const CInputDevice* device = m_controls.GetController(pad);
    const bool now = device && device->GetChannel(kPadA) > 0.0f;
    if (now && !down) seenAt = paTime::CurrentTime();
    down = now;
  }
  bool down = false;
  paTime seenAt;

 private:
  const CIInputControlManager& m_controls;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Ticks until the state reads `down`; false after ten seconds.
bool TickUntil(paGameEngine& engine, const WatchState& watch, bool down) {
  const paTime limit = paTime::CurrentTime() + paTime::FromSecondsDouble(10.0);
  while (watch.down != down) {
    if (!engine.Tick() || paTime::CurrentTime() > limit) return false;
  }
  return true;
}

void PressToFirstFrame(benchmark::State& state, int32_t frameRateCap) {
  paSetZedaziType(EZedaziType::None);
  paClearQuitFlag();
  paResetInputKilled();
  platform::ResetXInput();
  platform::ConnectXInputPad(0, platform::XInputGamepad{});

  CSystemEventManager handlers;
  paGameEngine engine;
  CWindow window;
  window.SetFocus(true);
  engine.SetWindow(&window);
  engine.SetFrameRateCap(frameRateCap);
  auto devices = std::make_unique<paInputDeviceManager>(nullptr, &handlers, &paFindInputDevices);
  auto controls = std::make_unique<CInputControlManager>();
  if (!controls->SetDeviceList(&devices->GetDeviceList())) {
    state.SkipWithError("no device list");
    return;
  }
  engine.GetServices().inputDeviceManager = devices.get();
  engine.GetServices().controlManager = controls.get();
  // The pads were found before pad 0 was read as connected: the window's
  // device-change message has every pad look again.
  engine.OnDeviceChange();
  engine.FinishStartup();
  auto* watch = new WatchState(*controls);
  if (!engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), watch, nullptr, {}, {})) {
    state.SkipWithError("no state");
    return;
  }

  platform::XInputGamepad pressed;
  pressed.buttons = platform::kXInputA;
  std::vector<double> latencies;
  std::mt19937 random(24);
  std::uniform_int_distribution<int> pollPhase(0, 5000);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::microseconds(pollPhase(random)));
    platform::ConnectXInputPad(0, pressed);
    const paTime start = paTime::CurrentTime();
    if (!TickUntil(engine, *watch, true)) {
      state.SkipWithError("the press never arrived");
      break;
    }
    const double seconds = (watch->seenAt - start).ToSeconds();
    state.SetIterationTime(seconds);
    latencies.push_back(seconds * 1e6);
    platform::ConnectXInputPad(0, platform::XInputGamepad{});
    if (!TickUntil(engine, *watch, false)) {
      state.SkipWithError("the release never arrived");
      break;
    }
  }
  state.counters["median_us"] = Percentile(latencies, 0.5);
  state.counters["p99_us"] = Percentile(latencies, 0.99);
  state.counters["max_us"] = Percentile(latencies, 1.0);

  engine.GetServices() = paEngineServices{};
  engine.Shutdown();
  controls.reset();
  devices.reset();
  platform::ResetXInput();
}

void BM_PressToFirstFrameUncapped(benchmark::State& state) { PressToFirstFrame(state, 0); }
void BM_PressToFirstFrameAt60Hz(benchmark::State& state) { PressToFirstFrame(state, 60); }

}  // namespace

BENCHMARK(BM_PressToFirstFrameUncapped)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressToFirstFrameAt60Hz)->UseManualTime()->Iterations(120)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
