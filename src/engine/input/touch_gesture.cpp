#include "engine/input/touch_gesture.h"

#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_enum_argument.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/types/enum_binder.h"

// ---------------------------------------------------------------------------
// Lua class "CTouchGestureInfo" (a copy; new ones are all zero). "type"
// reads as an "ETouchGestureType" value and takes the value, its name or its
// number.

namespace {

constinit paLuaClassRecord s_touchGestureInfoRecord;

paTouchGestureTypeArgument GetType(const CTouchGestureInfo& info) { return {info.type}; }
void SetType(CTouchGestureInfo& info, paTouchGestureTypeArgument type) { info.type = type.value; }

void RegisterTouchGestureInfo(lua_State* state) {
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::ValueClass<CTouchGestureInfo>(state, &s_touchGestureInfoRecord, "CTouchGestureInfo")
      .Constructor<>()
      .Property<&GetType, &SetType>("type")
      .Field<&CTouchGestureInfo::axis>("axis")
      .Field<&CTouchGestureInfo::axis2>("axis2")
      .Field<&CTouchGestureInfo::velocity>("velocity")
      .End();
}

paLuaBinder s_touchGestureInfoBinder(&RegisterTouchGestureInfo);

}  // namespace

paLuaClassRecord* paGetTouchGestureInfoRecord() { return &s_touchGestureInfoRecord; }
