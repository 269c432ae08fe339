#pragma once

#include "engine/core/math/geometry/frame2.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value class "CFrame2": a ground-plane frame carried by copy.
namespace paLua {

// A copy of the CFrame2 at `index`; the Lua type error naming "CFrame2"
// otherwise.
CFrame2 CheckFrame2(lua_State* state, int index);
void PushFrame2(lua_State* state, const CFrame2& value);

// Registers "CFrame2" in the namespace table on the stack top.
void RegisterFrame2(lua_State* state);

}  // namespace paLua
