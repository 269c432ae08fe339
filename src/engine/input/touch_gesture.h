#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"
#include "engine/luabind/lua_stack.h"

// The gesture a touch device reports for the current frame: its kind (an
// ETouchGestureType value) and the axes and velocity that come with it. No
// back end of this platform reports gestures, so the record is what scripts
// build and read ("CTouchGestureInfo", a value class: every read is a copy).
//
//   CTouchGestureInfo info;                     // type None, all zero
//   info.type = static_cast<int32_t>(ETouchGestureType::Fling);
//   info.velocity = {120.0f, 0.0f};
struct CTouchGestureInfo {
  int32_t type = 0;
  paVec2 axis{};
  paVec2 axis2{};
  paVec2 velocity{};
};

paLuaClassRecord* paGetTouchGestureInfoRecord();
template <>
struct paLuaClassOf<CTouchGestureInfo> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetTouchGestureInfoRecord(); }
};
