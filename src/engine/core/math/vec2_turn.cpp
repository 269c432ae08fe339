// The ground-plane turning and length helpers declared with paVec2.
#include <algorithm>
#include <cmath>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/vec2.h"

paVec2& paVec2::RotateTowards(paVec2& out, float t, const paVec2& a, const paVec2& b) {
  float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
  // A negative fraction goes the long way round; from b = a that is a whole
  // circle, taken clockwise.
  if (t < 0.0f) angle = angle == 0.0f ? -kTwoPi : kTwoPi - angle;
  const float turn = a.Cross(b) >= 0.0f ? angle * t : -angle * t;
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  out = {a.x * c - a.y * s, a.x * s + a.y * c};
  return out;
}

paVec2& paVec2::ConstrainLength(paVec2& out, const paVec2& v, float minLength, float maxLength) {
  const float length = v.Length();
  if (length >= kMathEpsilon) {
    out = v / length * std::max(std::min(length, maxLength), minLength);
  } else {
    out = v;
  }
  return out;
}
