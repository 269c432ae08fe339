#pragma once

#include "engine/core/math/vec3.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value class "vec3": a paVec3 (all four lanes) carried by copy.
namespace paLua {

// A copy of the vec3 at `index` (all four lanes); the Lua type error naming
// "vec3" otherwise.
paVec3 CheckVec3(lua_State* state, int index);
// Pushes a new vec3 holding a copy of all four lanes of `value`.
void PushVec3(lua_State* state, const paVec3& value);

// Registers "vec3" and the three-dimensional free functions in the namespace
// table on the stack top.
void RegisterVec3(lua_State* state);

}  // namespace paLua
