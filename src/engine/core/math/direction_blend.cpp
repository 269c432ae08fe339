#include "engine/core/math/direction_blend.h"

#include <cmath>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/smooth_damp.h"
#include "engine/core/math/vec4.h"
#include "engine/core/math/vec_kernels.h"

namespace {

// Directions this close to parallel (or opposite) are blended linearly.
constexpr float kLinearBlendCosine = 0.999f;

bool IsFinite(const paVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

paVec3 paVec3SphericalBlend(const paVec3& a, const paVec3& b, float t) {
  const float c = a.Dot(b);
  const float k = std::fabs(c);
  float wa = 1.0f - t;
  float wb = t;
  if (k < kLinearBlendCosine) {
    float theta = paPolynomialArcCosine(k);
    if (c < 0.0f) theta = kPi - theta;
    paVec4 sines;
    paVec4 cosines;
    paVecSinCos(sines, cosines, {theta, (1.0f - t) * theta, t * theta, 0.0f});
    wa = sines.y / sines.x;
    wb = sines.z / sines.x;
  }
  return a * wa + b * wb;
}

paVec3 paVec3Slerp(float t, const paVec3& a, const paVec3& b) {
  if (!(t != 1.0f)) return b;  // 1, or not a number
  if (t == 0.0f) return a;
  const paVec3 blend = paVec3SphericalBlend(a, b, t);
  return IsFinite(blend) ? blend : b;
}

paVec3 paVec3TurnSlerp(float t, const paVec3& a, const paVec3& b, const paVec3& axis) {
  const float c = a.Dot(b);
  if (c >= kLinearBlendCosine) return a * (1.0f - t) + b * t;
  if (c >= -kLinearBlendCosine) {
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    return a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s);
  }
  const paVec3 e = a.Cross(axis);
  return t < 0.5f ? paVec3SphericalBlend(a, e, 2.0f * t) : paVec3SphericalBlend(e, b, 2.0f * t - 1.0f);
}

paVec3 paVec3LerpToward(const paVec3& a, const paVec3& b, float rate, float power) {
  return b + (a - b) * paRemainingShare(rate, power);
}

paVec3 paVec3SlerpToward(const paVec3& a, const paVec3& b, float rate, float power) {
  return paVec3SphericalBlend(b, a, paRemainingShare(rate, power));
}
