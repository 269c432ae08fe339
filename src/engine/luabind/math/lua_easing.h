#pragma once

struct lua_State;

// Easing and directions in Lua: the enums "EEasingType" and
// "EEightWayDirection", "EasingFunctions.lua_EasingFunction" and
// "EightWayDirection.fromAngle".
namespace paLua {

// Registers them in the namespace table on the stack top (the two function
// tables are made there when absent).
void RegisterEasingAndDirections(lua_State* state);

}  // namespace paLua
