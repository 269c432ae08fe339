#include "engine/input/touch_gesture.h"

#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/types/enum_binder.h"

// ---------------------------------------------------------------------------
// Lua class "CTouchGestureInfo" (a copy; new ones are all zero). "type"
// reads as an "ETouchGestureType" value and takes the value, its name or its
// number.

namespace {

constinit paLuaClassRecord s_touchGestureInfoRecord;

int GetType(lua_State* state) {
  const CTouchGestureInfo& info = paLuaStack<CTouchGestureInfo&>::Get(state, 1);
  int32_t value = info.type;
  return paLua::EnumPush(state, paLua::GetTouchGestureTypeRecord(), &value);
}

int SetType(lua_State* state) {
  CTouchGestureInfo& info = paLuaStack<CTouchGestureInfo&>::Get(state, 1);
  info.type = paLua::CheckInputEnum(state, paLua::GetTouchGestureTypeRecord(), 2,
                                    static_cast<int32_t>(ETouchGestureType::Count));
  return 0;
}

void RegisterTouchGestureInfo(lua_State* state) {
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::ValueClass<CTouchGestureInfo>(state, &s_touchGestureInfoRecord, "CTouchGestureInfo")
      .Constructor<>()
      .Property("type", &GetType, &SetType)
      .Field<&CTouchGestureInfo::axis>("axis")
      .Field<&CTouchGestureInfo::axis2>("axis2")
      .Field<&CTouchGestureInfo::velocity>("velocity")
      .End();
}

paLuaBinder s_touchGestureInfoBinder(&RegisterTouchGestureInfo);

}  // namespace

paLuaClassRecord* paGetTouchGestureInfoRecord() { return &s_touchGestureInfoRecord; }
