#include "engine/input/vibration.h"

#include <lua.hpp>

#include "engine/input/controller_info.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

// The motor's speed at `elapsed` when it lies in [start, end), else 0. An
// empty or reversed envelope holds no moment, so it never divides.
float EnvelopeSpeed(paTime start, paTime end, float from, float to, paTime elapsed) {
  if (!(start <= elapsed && elapsed < end)) return 0.0f;
  const double span = static_cast<double>((end - start).GetMicroseconds());
  const double into = static_cast<double>((elapsed - start).GetMicroseconds());
  return from + (to - from) * static_cast<float>(into / span);
}

}  // namespace

bool paVibrationEventList::Add(const paVibrationEvent& event) { return m_events.PushBack(event); }

bool paVibrationEventList::Update(paTime dt) {
  float low = 0.0f;
  float high = 0.0f;
  // From the last to the first, so a removal moves only events already seen.
  for (int32_t i = m_events.GetCount() - 1; i >= 0; --i) {
    paVibrationEvent& event = m_events[i];
    event.elapsed += dt;
    if (event.elapsed > event.duration) {
      (void)m_events.RemoveAt(i);
      continue;
    }
    // The strongest event per motor: overlapping rumbles never add up.
    const float eventLow = EnvelopeSpeed(event.lowStart, event.lowEnd, event.lowFrom, event.lowTo, event.elapsed);
    const float eventHigh = EnvelopeSpeed(event.highStart, event.highEnd, event.highFrom, event.highTo, event.elapsed);
    if (eventLow > low) low = eventLow;
    if (eventHigh > high) high = eventHigh;
  }
  m_lowSpeed = low;
  m_highSpeed = high;
  return low > 0.0f || high > 0.0f;
}

// ---------------------------------------------------------------------------
// Lua class "CVibrationManager": the service scripts reach with
// "getVibrationManager". The arguments are checked as for a real rumble, and
// nothing else happens. A reference class with no deleting collector: the
// engine owns the service.

namespace {

constinit paLuaClassRecord s_vibrationManagerRecord;

// queueEvent(controller, eventName, flag, duration in seconds or a Time).
void QueueEvent(CVibrationManager& manager, CInputControllerInfo controller, paString eventName, bool flag,
                paTime duration) {
  manager.QueueEvent(controller, eventName, flag, duration);
}

void Stop(CVibrationManager& manager, CInputControllerInfo controller) { manager.Stop(controller); }

void RegisterVibrationManager(lua_State* state) {
  paLua::ReferenceClass<CVibrationManager>(state, &s_vibrationManagerRecord, "CVibrationManager")
      .Method<&QueueEvent>("queueEvent")
      .Method<&Stop>("stop")
      .End();
}

paLuaBinder s_vibrationManagerBinder(&RegisterVibrationManager);

}  // namespace

paLuaClassRecord* paGetVibrationManagerRecord() { return &s_vibrationManagerRecord; }
