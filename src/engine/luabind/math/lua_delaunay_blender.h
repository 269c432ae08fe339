#pragma once

#include "engine/core/math/geometry/triangulation2d.h"

struct lua_State;
struct paLuaClassRecord;

// "CDelaunayBlender" (an object owned by Lua) and the enum
// "EDelaunayBlendProjection". Vertex numbers cross into Lua counting from 1,
// triangle numbers counting from 0.
namespace paLua {

paLuaClassRecord* GetDelaunayBlenderRecord();
paLuaClassRecord* GetDelaunayBlendProjectionRecord();

// Registers both in the namespace table on the stack top.
void RegisterDelaunayBlender(lua_State* state);

}  // namespace paLua
