#include "engine/core/math/geometry/frame2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/vec_kernels.h"

paVec2& CFrame2::TransformPoint(paVec2& out, const paVec2& p) const {
  const float s = m_rotation.x;
  const float c = m_rotation.y;
  out = {p.x * c + p.y * s + m_translation.x, -p.x * s + p.y * c + m_translation.y};
  return out;
}

paVec3& CFrame2::TransformPoint3(paVec3& out, const paVec3& p) const {
  const float s = m_rotation.x;
  const float c = m_rotation.y;
  out = {c * p.x + s * p.z + m_translation.x, p.y, c * p.z - s * p.x + m_translation.y, 0.0f};
  return out;
}

CFrame2& CFrame2::Inverse(CFrame2& out) const {
  const float s = m_rotation.x;
  const float c = m_rotation.y;
  const float tx = m_translation.x;
  const float ty = m_translation.y;
  out = {{-(c * tx - s * ty), -(s * tx + c * ty)}, {-s, c}};
  return out;
}

CFrame2& CFrame2::Multiply(CFrame2& out, const CFrame2& b) const {
  const float sA = m_rotation.x;
  const float cA = m_rotation.y;
  const float sB = b.m_rotation.x;
  const float cB = b.m_rotation.y;
  paVec2 translation;
  TransformPoint(translation, b.m_translation);
  const float s = sB * cA + sA * cB;
  const float c = cA * cB - sB * sA;
  const float length = std::sqrt(s * s + c * c);
  out = {translation, {s / length, c / length}};
  return out;
}

paFrame& CFrame2::ToFrame(paFrame& out) const {
  float angle = std::acos(std::clamp(m_rotation.y, -1.0f, 1.0f));
  if (m_rotation.x < 0.0f) angle = -angle;
  paVec4 sine;
  paVec4 cosine;
  paVecSinCos(sine, cosine, paVec4::Splat(angle * 0.5f));
  out.q = {0.0f, sine.x, 0.0f, cosine.x};
  out.t = {m_translation.x, 0.0f, m_translation.y, 0.0f};
  out.s = {1.0f, 1.0f, 1.0f, 1.0f};
  return out;
}

paVec2 CFrame2::TransformPoint(const paVec2& p) const {
  paVec2 out;
  return TransformPoint(out, p);
}

paVec3 CFrame2::TransformPoint3(const paVec3& p) const {
  paVec3 out;
  return TransformPoint3(out, p);
}

CFrame2 CFrame2::Inverse() const {
  CFrame2 out;
  return Inverse(out);
}

CFrame2 CFrame2::Multiply(const CFrame2& b) const {
  CFrame2 out;
  return Multiply(out, b);
}

paFrame CFrame2::ToFrame() const {
  paFrame out;
  return ToFrame(out);
}

CFrame2 CFrame2::FromFrame(const paFrame& frame) {
  const paVec3 forward = frame.q.Rotate({0.0f, 0.0f, 1.0f, 0.0f});
  const float length = std::sqrt(forward.z * forward.z + forward.x * forward.x);
  CFrame2 frame2;
  frame2.m_rotation = {forward.x / length, forward.z / length};
  frame2.m_translation = {frame.t.x, frame.t.z};
  return frame2;
}
