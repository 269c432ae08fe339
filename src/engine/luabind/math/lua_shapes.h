#pragma once

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"

struct lua_State;
struct paLuaClassRecord;

// The Lua value classes "cone" and "CEllipse", carried by copy.
namespace paLua {

paLuaClassRecord* GetConeRecord();
paLuaClassRecord* GetEllipseRecord();
// Copies of the value at `index`; the Lua type error naming the class
// otherwise.
paCone CheckCone(lua_State* state, int index);
CEllipse CheckEllipse(lua_State* state, int index);
void PushCone(lua_State* state, const paCone& value);
void PushEllipse(lua_State* state, const CEllipse& value);

// Register "cone" and "CEllipse" in the namespace table on the stack top.
void RegisterCone(lua_State* state);
void RegisterEllipse(lua_State* state);

}  // namespace paLua
