#pragma once

#include "engine/core/math/geometry/geometric_tests_3d.h"
#include "engine/core/math/vec3.h"

struct lua_State;

// The geometric test library of the scripts: free functions over vec2 and
// vec3 values. Functions that find a variable number of points answer them
// as that many results; no result means no point.
namespace paLua {

// Stores the geometric test functions in the namespace table on the stack
// top. The binding list runs it at start-up.
void RegisterGeometricTests(lua_State* state);

// closestPointsBetweenLines(p1, q1, p2, q2) -> s, t, c1, c2; registered with
// the scalar library (see RegisterMathFunctions), where scripts have always
// found it.
paSegmentClosestPoints ClosestPointsBetweenLines(const paVec3& p1, const paVec3& q1, const paVec3& p2,
                                                 const paVec3& q2);

}  // namespace paLua
