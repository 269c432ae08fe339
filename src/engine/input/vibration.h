#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_vector.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"

struct CInputControllerInfo;

// Pad rumble. Each event carries one envelope per motor (the low-frequency
// and the high-frequency one); a list mixes the events alive at a moment
// into two speeds by taking the strongest per motor, never the sum, so that
// overlapping rumbles do not saturate the pad.
//
//   paVibrationEventList rumble;                 // owned by whoever drives pads
//   paVibrationEvent hit;
//   hit.lowEnd = hit.duration = paTime::FromSeconds(0.3f);
//   hit.lowFrom = hit.lowTo = 0.8f;
//   (void)rumble.Add(hit);                       // false: 16 alive, ignored
//   // once a frame:
//   if (rumble.Update(frame.timeStep)) pad->SetMotorSpeeds(rumble.GetLowSpeed(), rumble.GetHighSpeed());
//   else if (wasRumbling) pad->SetMotorSpeeds(0, 0);   // once, when it stops
//
// Main thread only; the speeds reach "InputThread" through the pads' own
// motor fields.

// A rumble: the low motor runs in [lowStart, lowEnd) of the event's life,
// its speed moving linearly from lowFrom to lowTo; the high motor likewise.
// The event lives until its elapsed time passes its duration.
struct paVibrationEvent {
  paTime lowStart, lowEnd;
  float lowFrom = 0, lowTo = 0;
  paTime highStart, highEnd;
  float highFrom = 0, highTo = 0;
  paTime duration, elapsed;
};

class paVibrationEventList {
 public:
  static constexpr int32_t kCapacity = 16;

  // Appends the event; false, and the event ignored, when the list is full.
  [[nodiscard]] bool Add(const paVibrationEvent& event);
  // Ages every event by `dt`, drops those whose elapsed time has passed their
  // duration and mixes the rest into the two speeds. True when either speed
  // is above 0.
  bool Update(paTime dt);
  // The speeds of the last Update (0 before the first).
  float GetLowSpeed() const { return m_lowSpeed; }
  float GetHighSpeed() const { return m_highSpeed; }
  int32_t GetCount() const { return m_events.GetCount(); }
  const paVibrationEvent& GetEvent(int32_t index) const { return m_events[index]; }

 private:
  paFixedVector<paVibrationEvent, kCapacity> m_events;
  float m_lowSpeed = 0;
  float m_highSpeed = 0;
};

// The service "vibrationManager" as scripts see it. On this platform rumble
// is driven by the owners of event lists, so its methods read their
// arguments and do nothing. The engine owns it: Lua only ever holds a
// reference.
class CVibrationManager {
 public:
  void QueueEvent(const CInputControllerInfo& controller, const paString& eventName, bool flag, paTime duration) {
    (void)controller, (void)eventName, (void)flag, (void)duration;
  }
  void Stop(const CInputControllerInfo& controller) { (void)controller; }
};

paLuaClassRecord* paGetVibrationManagerRecord();
template <>
struct paLuaClassOf<CVibrationManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetVibrationManagerRecord(); }
};
