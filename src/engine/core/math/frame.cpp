#include "engine/core/math/frame.h"

#include "engine/core/math/math_constants.h"

paFrame& paFrame::Transform(paFrame& out, const paFrame& b) const {
  paVec3 moved;
  paQuatRotate(moved, q, b.t);
  const paFrame result = {q * b.q, moved * s + t, s * b.s};
  out = result;
  return out;
}

paFrame& paFrame::Inverse(paFrame& out) const {
  const paQuat inverse = q.Conjugate();
  paVec3 moved;
  paQuatRotate(moved, inverse, t);
  const paFrame result = {inverse, -moved, {1.0f / s.x, 1.0f / s.y, 1.0f / s.z, 1.0f / s.w}};
  out = result;
  return out;
}

paVec3& paFrame::TransformPoint(paVec3& out, const paVec3& p) const {
  paVec3 rotated;
  paQuatRotate(rotated, q, p);
  out = rotated * s + t;
  return out;
}

paMatrix& paFrame::GetMatrix4(paMatrix& out) const {
  paMatrixFromQuatTranslation(out, q, t);
  const float scale[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i) {
    paVec4& row = out.m_rows[i];
    row = {row.x * scale[i], row.y * scale[i], row.z * scale[i], 0.0f};
  }
  return out;
}

paFrame& paMatrix::Decompose(paFrame& out, const paMatrix& m) {
  float scale[3];
  paMatrix unscaled = m;
  for (int i = 0; i < 3; ++i) {
    const paVec3 row = m.m_rows[i].ToVec3();
    const float squared = row.Dot(row);
    scale[i] = squared > kMathMinNormal ? __builtin_sqrtf(squared) : 0.0f;
    // A zero scale leaves an infinite row and so a non-finite rotation.
    unscaled.m_rows[i] = m.m_rows[i] * (1.0f / scale[i]);
  }
  paQuat rotation;
  paQuatFromMatrix(rotation, unscaled);
  out.q = rotation;
  out.t = m.m_rows[3].ToVec3();
  out.s = {scale[0], scale[1], scale[2], scale[1]};
  return out;
}
