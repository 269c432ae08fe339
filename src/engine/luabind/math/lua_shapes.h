#pragma once

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value classes "cone" and "CEllipse", carried by copy (read and
// pushed through paLuaStack, lua_math_stack.h).
namespace paLua {

// Register "cone" and "CEllipse" in the namespace table on the stack top.
void RegisterCone(lua_State* state);
void RegisterEllipse(lua_State* state);

}  // namespace paLua
