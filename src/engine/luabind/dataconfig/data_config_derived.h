#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

struct lua_State;

// The conversions of a Derived option's one result, left on the stack by
// paDataConfigBase::PushDerived: each reads it and pops it. Whatever a failed
// call left (nil) gives false, 0, 0.0 or an empty view.
bool paDataConfigPopBool(lua_State* state);
uint32_t paDataConfigPopInteger(lua_State* state);
float paDataConfigPopFloat(lua_State* state);
// A string result is kept until the next string result, so the view stays
// valid after the Lua value is gone; other results give an empty view.
paStringView paDataConfigPopString(lua_State* state);
// A vec2, vec3 or vec4 result of `laneCount` lanes fills them; anything else
// leaves them.
void paDataConfigPopLanes(lua_State* state, float* lanes, int32_t laneCount);
