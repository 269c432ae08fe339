#include "engine/core/math/curves/vec3_splines.h"

paVec3 paVec3QuadraticBezier(float t, const paVec3& p0, const paVec3& p1, const paVec3& p2) {
  const float rest = 1.0f - t;
  return p0 * (rest * rest) + p1 * (2.0f * t * rest) + p2 * (t * t);
}

paVec3 paVec3CubicHermite(float t, const paVec3& p0, const paVec3& m0, const paVec3& p1, const paVec3& m1) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
  const float h10 = t3 - 2.0f * t2 + t;
  const float h01 = 3.0f * t2 - 2.0f * t3;
  const float h11 = t3 - t2;
  return p0 * h00 + m0 * h10 + p1 * h01 + m1 * h11;
}
