#pragma once

struct lua_State;

// The geometric test library of the scripts: free functions over vec2 and
// vec3 values. Functions that find a variable number of points answer them
// as that many results; no result means no point.
namespace paLuaGeometry {

// Registered with the scalar library (see RegisterMathFunctions).
int ClosestPointsBetweenLines(lua_State* state);
int EllipseContains(lua_State* state);
int IsWithinBounds(lua_State* state);

}  // namespace paLuaGeometry

namespace paLua {

// Stores the other geometric test functions in the namespace table on the
// stack top. The binding list runs it at start-up.
void RegisterGeometricTests(lua_State* state);

}  // namespace paLua
