#pragma once

#include <cstdint>

#include "engine/input/input_action_types.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/types/enum_binder.h"

// A script argument of one of the input enums, for functions bound through
// paLua::Bind: read as paLua::CheckInputEnum reads it (the value object, an
// entry name or a number from 0 to Count - 1, the Lua error naming the enum
// otherwise); pushed as the enum's value object (nil for a value no entry
// has).
//
//   using ActionArgument = paInputEnumArgument<&paLua::GetInputTypeRecord, paInputMap::kBindingCount>;
//   float GetInputChannel(CInput& input, ActionArgument action);
template <paLuaClassRecord* (*Record)(), int32_t Count>
struct paInputEnumArgument {
  int32_t value = 0;
};

template <paLuaClassRecord* (*Record)(), int32_t Count>
struct paLuaStack<paInputEnumArgument<Record, Count>> {
  static paInputEnumArgument<Record, Count> Get(lua_State* state, int index) {
    return {paLua::CheckInputEnum(state, Record(), index, Count)};
  }
  static int Push(lua_State* state, paInputEnumArgument<Record, Count> argument) {
    return paLua::EnumPush(state, Record(), &argument.value);
  }
};

// The touch gesture kinds, as CTouchGestureInfo.type and the devices'
// touchGestureDetected take them.
using paTouchGestureTypeArgument =
    paInputEnumArgument<&paLua::GetTouchGestureTypeRecord, static_cast<int32_t>(ETouchGestureType::Count)>;
