#include "engine/core/math/curves/vec3_splines.h"

paVec3 paVec3QuadraticBezier(float t, const paVec3& p0, const paVec3& p1, const paVec3& p2) {
  const float rest = 1.0f - t;
  return p0 * (rest * rest) + p1 * (2.0f * t * rest) + p2 * (t * t);
}

paVec3 paVec3CubicHermite(float t, const paVec3& p0, const paVec3& m0, const paVec3& p1, const paVec3& m1) {
  const paHermiteBasis h = paHermiteBasis::At(t);
  return p0 * h.h00 + m0 * h.h10 + p1 * h.h01 + m1 * h.h11;
}
