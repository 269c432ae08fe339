#pragma once

#include "engine/core/math/quat.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value class "quat": a paQuat carried by copy, never changed once
// made.
namespace paLua {

// A copy of the quat at `index`; the Lua type error naming "quat" otherwise.
paQuat CheckQuat(lua_State* state, int index);
void PushQuat(lua_State* state, const paQuat& value);

// Registers "quat" and the quaternion free functions in the namespace table on
// the stack top.
void RegisterQuat(lua_State* state);

}  // namespace paLua
