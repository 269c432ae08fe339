#include "engine/core/math/geometry/segment2d.h"

#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

}  // namespace

float paSegment2D::ClosestParam(const paVec2& s, const paVec2& e, const paVec2& p) {
  const paVec2 d = e - s;
  const float squared = d.LengthSquared();
  if (squared < kMathEpsilon) return 0.0f;
  return Clamp01((p - s).Dot(d) / squared);
}

paVec2& paSegment2D::ClosestPoint(paVec2& out, const paVec2& s, const paVec2& e, const paVec2& p) {
  out = s + (e - s) * ClosestParam(s, e, p);
  return out;
}

int32_t paSegment2D::Intersect(const paVec2& a0, const paVec2& a1, const paVec2& b0, const paVec2& b1, paVec2& out,
                               float tolerance) {
  const paVec2 dA = a1 - a0;
  const paVec2 dB = b1 - b0;
  const float w = dA.y * dB.x - dA.x * dB.y;
  if (std::fabs(w) < kMathEpsilon) return 0;
  // dA × dB is −w; both parameters share it as their denominator.
  const float cross = dA.Cross(dB);
  const paVec2 between = b0 - a0;
  const float u = between.Cross(dA) / cross;
  if (!(u > 0.0f && u < 1.0f)) return 0;
  const float tA = between.Cross(dB) / cross;
  if (!(tA >= -tolerance && tA <= 1.0f + tolerance)) return 0;
  out = a0 + dA * Clamp01(tA);
  return 1;
}
