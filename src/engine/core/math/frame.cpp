#include "engine/core/math/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/vec_kernels.h"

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

paFrame paFrame::Transform(const paFrame& b) const {
  paFrame out;
  return Transform(out, b);
}

paFrame paFrame::Inverse() const {
  paFrame out;
  return Inverse(out);
}

paVec3 paFrame::TransformPoint(const paVec3& p) const {
  paVec3 out;
  return TransformPoint(out, p);
}

paMatrix paFrame::GetMatrix4() const {
  paMatrix out;
  return GetMatrix4(out);
}

bool paFrame::BitwiseEquals(const paFrame& b) const { return memcmp(this, &b, sizeof(paFrame)) == 0; }

paFrame paFrame::FromQuatPosition(const paQuat& q, const paVec3& t) { return {q, t, {1.0f, 1.0f, 1.0f, 1.0f}}; }

paFrame paFrame::FromGroundPlacement(const paVec2& position, const paVec2& facing) {
  float angle = std::acos(std::clamp(facing.y, -1.0f, 1.0f));
  if (!(facing.x >= 0.0f)) angle = -angle;
  paVec4 sine;
  paVec4 cosine;
  paVecSinCos(sine, cosine, paVec4::Splat(angle * 0.5f));
  return {{0.0f, sine.x, 0.0f, cosine.x}, {position.x, 0.0f, position.y, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}

paFrame paFrame::FromMatrix(const paMatrix& m) {
  paFrame out;
  return paMatrix::Decompose(out, m);
}
