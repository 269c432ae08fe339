#pragma once

#include "engine/core/math/frame.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value class "frame": a paFrame (48 bytes) carried by copy. Its
// properties "q", "t" and "s" can be assigned, which changes only that Lua
// value.
namespace paLua {

// A copy of the frame at `index`; the Lua type error naming "frame" otherwise.
paFrame CheckFrame(lua_State* state, int index);
void PushFrame(lua_State* state, const paFrame& value);

// Registers "frame" in the namespace table on the stack top.
void RegisterFrame(lua_State* state);

}  // namespace paLua
