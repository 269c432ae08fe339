#include "engine/core/math/curves/vec3_catmull_rom.h"

paVec3& paVec3CatmullRom(paVec3& out, float t, const paVec3& p0, const paVec3& p1, const paVec3& p2,
                         const paVec3& p3) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  const paVec3 linear = (p2 - p0) * t;
  const paVec3 quadratic = (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2;
  const paVec3 cubic = (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3;
  out = (p1 * 2.0f + linear + quadratic + cubic) * 0.5f;
  return out;
}
