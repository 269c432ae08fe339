#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"

class paEnvironment;

// Turns the real time between two frames into the game's time step, keeping
// the game's clock (the frame time) apart from the real one. Time the timer
// throws away (a stopped frame, a step above the cap) is booked as lost and
// never reaches the game; a step below the floor is raised to the floor, so
// the game's clock can also run ahead of the real one (lost time negative).
//
//   CFrameTimer timer;                       // embedded in the engine
//   timer.Configure(switches, frameRateCap); // start-up, before the first frame
//   paTime frameTime, timeStep;
//   timer.Update(frameTime, timeStep);       // first thing of every frame
//
// Scripts reach it as the Lua class "CFrameTimer" ("stopTime", "printTime",
// "pushFrameLockDisabled", "popFrameLockDisabled", property "fpsCap"); they
// never create one. Main thread only.
class CFrameTimer {
 public:
  static constexpr int32_t kHistoryLength = 30;
  // No cap: 2^62 microseconds.
  static constexpr paTime kNoCap = paTime(int64_t{1} << 62);
  // The clock the timer reads; the engine clock unless a test sets another.
  using Clock = paTime (*)();

  CFrameTimer() = default;
  CFrameTimer(const CFrameTimer&) = delete;
  CFrameTimer& operator=(const CFrameTimer&) = delete;

  // Reads the clock and gives the frame time (the game time before this
  // update) and this frame's time step: the real delta, thrown away when
  // time was stopped, then cut to the cap, then raised to the floor.
  void Update(paTime& frameTime, paTime& timeStep);

  // Periods of 1/rate seconds. A rate of 0 or less has no period and leaves
  // the value as it was (1/0 seconds is no time the clock can hold).
  void SetFrameLock(int32_t rate);
  void SetCap(int32_t rate);
  void SetFloor(int32_t rate);

  // The start-up configuration from the switches "framelock", "framecap",
  // "framefloor" and "aimatch"; `frameRateCap` is the engine's frame-rate cap
  // (0 for none), from which the "fpsCap" figure is made.
  void Configure(const paEnvironment& switches, int32_t frameRateCap);

  // The next update discards its real delta.
  void StopTime() { m_stopped = true; }
  void PrintTime() const {}
  void PushFrameLockDisabled() { ++m_frameLockDisabledCount; }
  void PopFrameLockDisabled() { --m_frameLockDisabledCount; }

  paTime GetLastReading() const { return m_lastReading; }
  paTime GetRealTotal() const { return m_realTotal; }
  paTime GetLost() const { return m_lost; }
  paTime GetFrameLockPeriod() const { return m_frameLockPeriod; }
  paTime GetCap() const { return m_cap; }
  paTime GetFloor() const { return m_floor; }
  bool IsStarted() const { return m_started; }
  bool IsStopped() const { return m_stopped; }
  int32_t GetFrameLockDisabledCount() const { return m_frameLockDisabledCount; }
  int32_t GetFpsCap() const { return m_fpsCap; }
  void SetFpsCap(int32_t figure) { m_fpsCap = figure; }
  const float* GetDurationHistory() const { return m_durationHistory; }

  void SetClock(Clock clock) { m_clock = clock; }

 private:
  paTime m_lastReading;
  paTime m_realTotal;
  paTime m_lost;
  paTime m_frameLockPeriod;
  paTime m_cap = kNoCap;
  paTime m_floor;
  Clock m_clock = &paTime::CurrentTime;
  bool m_stopped = false;
  bool m_started = false;
  int32_t m_frameLockDisabledCount = 0;
  // The Lua property "fpsCap".
  int32_t m_fpsCap = 0;
  // Nothing in the engine reads it; filled once so that tools see the
  // expected frame duration from the first frame.
  float m_durationHistory[kHistoryLength] = {};
};

namespace paLua {

// The record of "CFrameTimer".
paLuaClassRecord* GetFrameTimerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CFrameTimer> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFrameTimerRecord(); }
};
