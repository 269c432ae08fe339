#pragma once

#include "engine/core/math/vec2.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value class "vec2": a paVec2 carried by copy. Every push makes a new
// userdata holding its own copy; a vec2 never changes once made.
namespace paLua {

// A copy of the vec2 at `index`; the Lua type error naming "vec2" otherwise.
paVec2 CheckVec2(lua_State* state, int index);
// Pushes a new vec2 holding a copy of `value`.
void PushVec2(lua_State* state, const paVec2& value);

// Registers "vec2" and the two-dimensional free functions in the namespace
// table on the stack top (the binding list runs it at start-up).
void RegisterVec2(lua_State* state);

}  // namespace paLua
