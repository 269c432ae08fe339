#pragma once

#include "engine/core/math/geometry/bounding_box.h"
#include "engine/core/math/geometry/convex2d.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// "CBoundingBox" (a value class) and "CConvex2D" (an object owned by Lua).
// The corners of "CConvex2D":initialise come in a "CVec2Vec", the growable
// vec2 array (a paVector<paVec2>) that the court-boundary code registers with
// GetVec2ArrayRecord's record; it is found by name in the namespace table when
// initialise runs, and anything else found under the name is a Lua error.
namespace paLua {

// The record of "CVec2Vec" that initialise expects.
paLuaClassRecord* GetVec2ArrayRecord();

// Register the classes in the namespace table on the stack top.
void RegisterBoundingBox(lua_State* state);
void RegisterConvex2D(lua_State* state);

}  // namespace paLua
