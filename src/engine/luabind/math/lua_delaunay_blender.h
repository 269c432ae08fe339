#pragma once

#include "engine/core/math/geometry/triangulation2d.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// "CDelaunayBlender" (an object owned by Lua) and the enum
// "EDelaunayBlendProjection". Vertex numbers cross into Lua counting from 1,
// triangle numbers counting from 0.
namespace paLua {

// Registers both in the namespace table on the stack top.
void RegisterDelaunayBlender(lua_State* state);

}  // namespace paLua
