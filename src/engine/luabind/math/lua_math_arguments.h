#pragma once

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/luabind/lua_time_argument.h"

struct lua_State;

// Optional arguments of the vector classes, beside the bridge's optional
// readers (lua_argument.h): nil or a missing argument (an index above the
// top) gives {zero, absent}; any other value must be an object of the class
// (the type error naming it otherwise, `out` unchanged) and gives a copy of
// it, present. They read as a bound signature's paLuaOptional<paVecN>
// argument does.
namespace paLua {

void ToOptionalVec2(lua_State* state, int index, paLuaOptional<paVec2>& out);
void ToOptionalVec3(lua_State* state, int index, paLuaOptional<paVec3>& out);
void ToOptionalVec4(lua_State* state, int index, paLuaOptional<paVec4>& out);

}  // namespace paLua
