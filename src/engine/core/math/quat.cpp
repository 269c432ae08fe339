#include "engine/core/math/quat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/simd.h"
#include "engine/core/math/vec_kernels.h"

namespace {

inline __m128 LoadLanes(const paQuat& q) { return _mm_load_ps(&q.x); }
inline void StoreLanes(paQuat& out, __m128 v) { _mm_store_ps(&out.x, v); }

}  // namespace

paQuat& paQuatMultiply(paQuat& out, const paQuat& a, const paQuat& b) {
  out = a * b;
  return out;
}

paVec3& paQuatRotate(paVec3& out, const paQuat& q, const paVec3& v) {
  const paVec3 axis = q.VectorPart();
  const float k = axis.Dot(v);
  const paVec3 u = v * q.w + axis.Cross(v);
  const paVec3 c = axis.Cross(u);
  out = {(k * axis.x + q.w * u.x) + c.x, (k * axis.y + q.w * u.y) + c.y, (k * axis.z + q.w * u.z) + c.z, 0.0f};
  return out;
}

paQuat& paQuatNormalise(paQuat& out, const paQuat& q) {
  out = q * (1.0f / std::sqrt(q.Dot(q)));
  return out;
}

paQuat& paQuatSlerp(paQuat& out, float t, const paQuat& a, const paQuat& b, float threshold) {
  const float dot = a.Dot(b);
  const float f = __builtin_fabsf(dot);
  // The shorter arc: a negative cosine (−0 included) flips a.
  const __m128 flip = _mm_and_ps(paLaneSplat(dot), paLaneSignBits());
  const __m128 from = _mm_xor_ps(LoadLanes(a), flip);
  const __m128 to = LoadLanes(b);

  __m128 weightA;
  __m128 weightB;
  if (f < threshold) {
    // sin θ, sin((1 − t)·θ) and sin(t·θ) in one call; both weights in one
    // division by sin θ.
    const float theta = paPolynomialArcCosine(f);
    __m128 sines;
    __m128 cosines;
    paVecSinCos(sines, cosines, _mm_setr_ps(theta, (1.0f - t) * theta, t * theta, 0.0f));
    const __m128 weights = _mm_div_ps(sines, paLaneBroadcast<0>(sines));
    weightA = paLaneBroadcast<1>(weights);
    weightB = paLaneBroadcast<2>(weights);
  } else {
    weightA = paLaneSplat(1.0f - t);
    weightB = paLaneSplat(t);
  }
  StoreLanes(out, _mm_add_ps(_mm_mul_ps(weightA, from), _mm_mul_ps(weightB, to)));
  return out;
}

paQuat& paQuatFromEulerAngles(paQuat& out, const paVec3& angles) {
  const float hx = angles.x * 0.5f;
  const float hy = angles.y * 0.5f;
  const float hz = angles.z * 0.5f;
  const float sx = std::sin(hx);
  const float cx = std::cos(hx);
  const float sy = std::sin(hy);
  const float cy = std::cos(hy);
  const float sz = std::sin(hz);
  const float cz = std::cos(hz);
  // qz·qy·qx expanded.
  out = {cy * cz * sx - sy * sz * cx, sz * cy * sx + sy * cz * cx, sz * cy * cx - sy * cz * sx,
         sy * sz * sx + cy * cz * cx};
  return out;
}

paVec3& paQuatToEulerAngles(paVec3& out, const paQuat& q) {
  float sinY = -2.0f * (q.x * q.z - q.y * q.w);
  sinY = sinY > 1.0f ? 1.0f : sinY;
  sinY = sinY < -1.0f ? -1.0f : sinY;
  out.x = std::atan2(2.0f * (q.y * q.z + q.x * q.w), 1.0f - (2.0f * q.x * q.x + 2.0f * q.y * q.y));
  out.y = std::asin(sinY);
  out.z = std::atan2(2.0f * (q.x * q.y + q.z * q.w), 1.0f - (2.0f * q.z * q.z + 2.0f * q.y * q.y));
  out.w = 0.0f;
  return out;
}

paQuat& paQuatRotateByDir2(paQuat& out, const paVec2& d, const paQuat& q) {
  float angle = std::acos(std::clamp(d.y, -1.0f, 1.0f));
  if (d.x < 0.0f) angle = -angle;
  paVec4 sine;
  paVec4 cosine;
  paVecSinCos(sine, cosine, paVec4::Splat(angle * 0.5f));
  const paQuat turn = {0.0f, sine.x, 0.0f, cosine.x};
  return paQuatMultiply(out, turn, q);
}

namespace {

// Below this sine of the half angle the rotation axis is too uncertain to
// divide out.
constexpr float kSmallestAxisSine = 1e-4f;

// The sines and cosines of half of each angle (radians) from the four-lane
// kernel.
void HalfSinCos(const paVec4& radians, paVec4& sines, paVec4& cosines) {
  paVecSinCos(sines, cosines, radians * 0.5f);
}

}  // namespace

bool paQuat::BitwiseEquals(const paQuat& b) const { return memcmp(this, &b, sizeof(paQuat)) == 0; }

bool paQuat::ApproxEquals(const paQuat& b, float tolerance) const {
  return std::fabs(w - b.w) <= tolerance && std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance &&
         std::fabs(z - b.z) <= tolerance;
}

paQuat paQuat::Normalised() const {
  paQuat out;
  return paQuatNormalise(out, *this);
}

paVec3 paQuat::Rotate(const paVec3& v) const {
  paVec3 out;
  return paQuatRotate(out, *this, v);
}

paVec3 paQuat::At() const { return Rotate({0.0f, 0.0f, 1.0f, 0.0f}); }
paVec3 paQuat::Up() const { return Rotate({0.0f, 1.0f, 0.0f, 0.0f}); }
paVec3 paQuat::Sideways() const { return Rotate({1.0f, 0.0f, 0.0f, 0.0f}); }

paVec2 paQuat::GroundHeading() const {
  const paVec3 at = At();
  return {at.x, at.z};
}

paVec3 paQuat::ToEulerAngles() const {
  paVec3 out;
  return paQuatToEulerAngles(out, *this);
}

paQuat paQuat::FromAxisAngle(const paVec3& axis, float radians) {
  const float half = radians * 0.5f;
  const float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

paQuat paQuat::FromEulerRadians(float x, float y, float z) {
  paQuat out;
  return paQuatFromEulerAngles(out, {x, y, z, 0.0f});
}

paQuat paQuat::FromEulerDegrees(float x, float y, float z) {
  paVec4 sines;
  paVec4 cosines;
  HalfSinCos({x * kDegreesToRadians, y * kDegreesToRadians, z * kDegreesToRadians, 0.0f}, sines, cosines);
  const paQuat qx = {sines.x, 0.0f, 0.0f, cosines.x};
  const paQuat qy = {0.0f, sines.y, 0.0f, cosines.y};
  const paQuat qz = {0.0f, 0.0f, sines.z, cosines.z};
  return (qz * qy) * qx;
}

paQuat paQuat::RotationXDegrees(float degrees) {
  paVec4 sines;
  paVec4 cosines;
  HalfSinCos(paVec4::Splat(degrees * kDegreesToRadians), sines, cosines);
  return {sines.x, 0.0f, 0.0f, cosines.x};
}

paQuat paQuat::RotationYDegrees(float degrees) {
  paVec4 sines;
  paVec4 cosines;
  HalfSinCos(paVec4::Splat(degrees * kDegreesToRadians), sines, cosines);
  return {0.0f, sines.x, 0.0f, cosines.x};
}

paQuat paQuat::RotationZDegrees(float degrees) {
  paVec4 sines;
  paVec4 cosines;
  HalfSinCos(paVec4::Splat(degrees * kDegreesToRadians), sines, cosines);
  return {0.0f, 0.0f, sines.x, cosines.x};
}

paQuat paQuat::FromDir2(const paVec2& d) { return RotateByDir2(d, Identity()); }

paQuat paQuat::RotateByDir2(const paVec2& d, const paQuat& q) {
  paQuat out;
  return paQuatRotateByDir2(out, d, q);
}

paQuat paQuat::FromRows(const paVec3& r0, const paVec3& r1, const paVec3& r2) {
  const float m00 = r0.x, m01 = r0.y, m02 = r0.z;
  const float m10 = r1.x, m11 = r1.y, m12 = r1.z;
  const float m20 = r2.x, m21 = r2.y, m22 = r2.z;
  const float trace = m00 + m11 + m22;
  // The branch of the largest of w, z, y, x keeps the square root well away
  // from zero; strict comparisons send ties to the later branch.
  if (0.0f < trace) {
    const float s = 0.5f / __builtin_sqrtf(1.0f + trace);
    return {(m12 - m21) * s, (m20 - m02) * s, (m01 - m10) * s, (1.0f + trace) * s};
  }
  if (m11 < m22 && m00 < m22) {
    const float f = 1.0f + m22 - m00 - m11;
    const float s = 0.5f / __builtin_sqrtf(f);
    return {(m02 + m20) * s, (m12 + m21) * s, f * s, (m01 - m10) * s};
  }
  if (m00 < m11) {
    const float f = 1.0f + m11 - m22 - m00;
    const float s = 0.5f / __builtin_sqrtf(f);
    return {(m01 + m10) * s, f * s, (m12 + m21) * s, (m20 - m02) * s};
  }
  const float f = 1.0f + m00 - m11 - m22;
  const float s = 0.5f / __builtin_sqrtf(f);
  return {f * s, (m01 + m10) * s, (m02 + m20) * s, (m12 - m21) * s};
}

paQuat paQuat::Slerp(float t, const paQuat& a, const paQuat& b) {
  paQuat out;
  return paQuatSlerp(out, t, a, b, kSlerpLinearThreshold);
}

paQuat::AxisAngle paQuat::AxisAngleBetween(const paQuat& a, const paQuat& b) {
  paQuat r = b * a.Conjugate();
  const float squared = r.Dot(r);
  const float length = squared <= kMathMinNormal ? 0.0f : std::sqrt(squared);
  if (length != 1.0f) r = r * (1.0f / std::sqrt(squared));
  const float angle = 2.0f * std::acos(r.w);
  const float h = std::sqrt(1.0f - r.w * r.w);
  const paVec3 axis = h > kSmallestAxisSine ? paVec3{r.x / h, r.y / h, r.z / h, 0.0f} : paVec3{1.0f, 0.0f, 0.0f, 0.0f};
  return {axis, angle};
}
