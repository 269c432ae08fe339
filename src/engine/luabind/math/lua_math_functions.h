#pragma once

struct lua_State;

namespace paLua {

// Stores the free scalar, easing, noise, spline and equation functions (and
// the geometric helpers "closestPointsBetweenLines", "ellipseContains" and
// "isWithinBounds") in the namespace table on the stack top. The binding
// list runs it at start-up.
void RegisterMathFunctions(lua_State* state);

}  // namespace paLua
