#pragma once

#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

// Planes held as (n.x, n.y, n.z, w) for the plane n·p + w = 0.
struct paPlane {
  // The point where three planes meet:
  // (wA·(nB × nC) + wB·(nC × nA) + wC·(nA × nB)) / −(nA·(nB × nC)).
  // Planes sharing a direction give non-finite lanes; nothing guards them.
  static paVec3& IntersectThree(paVec3& out, const paVec4& a, const paVec4& b, const paVec4& c);
};
