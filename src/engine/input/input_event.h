#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/input/fling_detector.h"
#include "engine/input/touch_gesture.h"
#include "engine/luabind/lua_stack.h"

class CInput;

// What an action carried when it triggered, as the consumers of an input
// object read it: the four stick values (left x, left y, right x, right y),
// the touch gesture and the fling (id -1 for none). A copy; `input` names
// the object it came from and is never followed from Lua.
// Lua value class "CInputEvent": getStickDir("left" | other) → vec2,
// getGestureInfo, getTriggeredEventFlingInfo.
struct CInputEvent {
  float sticks[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  CTouchGestureInfo gesture{};
  CFlingSummary fling{};
  const CInput* input = nullptr;

  // The left stick for "left", otherwise the right one.
  paVec2 GetStickDir(paStringView name) const;
};

// A (group, event) pair of interned names, hashed for tables keyed by both.
// Lua value class "CInputActionKey": CInputActionKey(group, event), read-only
// groupName and eventName.
struct CInputActionKey {
  paString groupName;
  paString eventName;
  // The XOR of the two names' stored hashes.
  int32_t hash = 0;

  CInputActionKey();
  CInputActionKey(const paString& group, const paString& event);
};

paLuaClassRecord* paGetInputEventRecord();
paLuaClassRecord* paGetInputActionKeyRecord();
template <>
struct paLuaClassOf<CInputEvent> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetInputEventRecord(); }
};
template <>
struct paLuaClassOf<CInputActionKey> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetInputActionKeyRecord(); }
};
