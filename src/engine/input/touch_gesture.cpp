#include "engine/input/touch_gesture.h"

#include "engine/luabind/lua_class_registration.h"

namespace {
constinit paLuaClassRecord s_touchGestureInfoRecord;
}  // namespace

paLuaClassRecord* paGetTouchGestureInfoRecord() { return &s_touchGestureInfoRecord; }
