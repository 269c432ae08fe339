#include "engine/app/frame_timer.h"

#include <cstdlib>

#include "engine/app/environment.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

// The period of `rate` frames a second, through the one seconds rounding.
bool PeriodOf(int32_t rate, paTime& period) {
  if (rate <= 0) return false;
  period = paTime::FromSecondsDouble(1.0 / static_cast<double>(rate));
  return true;
}

// A switch's value as the C library's decimal conversion reads it.
bool ReadRateSwitch(const paEnvironment& switches, const char* name, int32_t& rate) {
  const paString* value = switches.FindArg(name);
  if (!value) return false;
  rate = atoi(value->GetText());
  return true;
}

}  // namespace

void CFrameTimer::Update(paTime& frameTime, paTime& timeStep) {
  if (!m_started) {
    const paTime origin = m_clock();
    m_lastReading = origin;
    m_realTotal = origin;
    m_lost = origin;
    m_started = true;
    m_stopped = false;
    if (m_fpsCap != 0) {
      const float duration = 1.0f / static_cast<float>(m_fpsCap);
      for (float& entry : m_durationHistory) entry = duration;
    }
  }
  const paTime now = m_clock();
  paTime delta = now - m_lastReading;
  m_lastReading = now;
  frameTime = m_realTotal - m_lost;
  m_realTotal += delta;
  if (m_stopped) {
    m_lost += delta;
    delta = paTime::Zero();
    m_stopped = false;
  }
  if (delta > m_cap) {
    m_lost += delta - m_cap;
    delta = m_cap;
  }
  // After the cap: with a floor above the cap the floor wins.
  if (delta < m_floor) {
    m_lost += delta - m_floor;
    delta = m_floor;
  }
  timeStep = delta;
}

void CFrameTimer::SetFrameLock(int32_t rate) { static_cast<void>(PeriodOf(rate, m_frameLockPeriod)); }
void CFrameTimer::SetCap(int32_t rate) { static_cast<void>(PeriodOf(rate, m_cap)); }
void CFrameTimer::SetFloor(int32_t rate) { static_cast<void>(PeriodOf(rate, m_floor)); }

void CFrameTimer::Configure(const paEnvironment& switches, int32_t frameRateCap) {
  int32_t rate = 0;
  const bool frameLock = ReadRateSwitch(switches, "framelock", rate);
  if (frameLock) SetFrameLock(rate);
  const bool frameCap = ReadRateSwitch(switches, "framecap", rate);
  if (frameCap) SetCap(rate);
  const bool frameFloor = ReadRateSwitch(switches, "framefloor", rate);
  if (frameFloor) SetFloor(rate);
  m_fpsCap = frameRateCap + frameRateCap / 5;
  if (!frameLock && !frameCap && !frameFloor) SetFrameLock(30);
  // An AI-only match advances by at least 50 ms a frame.
  if (switches.ArgExists("aimatch")) SetFloor(20);
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_frameTimerRecord;


int32_t GetFpsCap(CFrameTimer& timer) { return timer.GetFpsCap(); }
void SetFpsCap(CFrameTimer& timer, int32_t figure) { timer.SetFpsCap(figure); }

// The timer lives inside the engine: its Lua value never owns it.
void RegisterFrameTimer(lua_State* state) {
  paLua::ReferenceClass<CFrameTimer>(state, &s_frameTimerRecord, "CFrameTimer")
      .Method<&CFrameTimer::StopTime>("stopTime")
      .Method<&CFrameTimer::PrintTime>("printTime")
      .Method<&CFrameTimer::PushFrameLockDisabled>("pushFrameLockDisabled")
      .Method<&CFrameTimer::PopFrameLockDisabled>("popFrameLockDisabled")
      .Property<&GetFpsCap, &SetFpsCap>("fpsCap")
      .End();
}

paLuaBinder s_frameTimerBinder(&RegisterFrameTimer);

}  // namespace

paLuaClassRecord* paLua::GetFrameTimerRecord() { return &s_frameTimerRecord; }
