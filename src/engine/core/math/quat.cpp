#include "engine/core/math/quat.h"

#include <algorithm>
#include <cmath>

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
