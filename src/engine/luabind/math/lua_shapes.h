#pragma once

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"

struct lua_State;
struct paLuaClassRecord;

// The Lua value classes "cone" and "CEllipse", carried by copy (read and
// pushed through paLuaStack, lua_math_stack.h).
namespace paLua {

paLuaClassRecord* GetConeRecord();
paLuaClassRecord* GetEllipseRecord();

// Register "cone" and "CEllipse" in the namespace table on the stack top.
void RegisterCone(lua_State* state);
void RegisterEllipse(lua_State* state);

}  // namespace paLua
