#include "engine/core/math/geometry/plane.h"

paVec3& paPlane::IntersectThree(paVec3& out, const paVec4& a, const paVec4& b, const paVec4& c) {
  const paVec3 nA = {a.x, a.y, a.z, 0.0f};
  const paVec3 nB = {b.x, b.y, b.z, 0.0f};
  const paVec3 nC = {c.x, c.y, c.z, 0.0f};
  const paVec3 bc = nB.Cross(nC);
  const paVec3 sum = bc * a.w + nC.Cross(nA) * b.w + nA.Cross(nB) * c.w;
  const float denominator = -nA.Dot(bc);
  out = {sum.x / denominator, sum.y / denominator, sum.z / denominator, 0.0f};
  return out;
}
