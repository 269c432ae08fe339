#include "engine/core/math/vec2.h"

#include <algorithm>
#include <cmath>

float paVec2::Length() const { return std::sqrt(LengthSquared()); }

float paVec2::GuardedLength() const {
  const float squared = LengthSquared();
  return squared > kMathMinNormal ? std::sqrt(squared) : 0.0f;
}

paVec2& paVec2::NormaliseOr(paVec2& out, const paVec2& v, const paVec2& fallback) {
  const float squared = v.LengthSquared();
  if (squared >= 7.5e-5f) {
    const float length = std::sqrt(squared);
    out = {v.x / length, v.y / length};
  } else {
    out = fallback;
  }
  return out;
}

float paVec2::GetHeadingDegrees(const paVec2& direction) {
  float c = direction.y > 1.0f ? 1.0f : direction.y;
  c = c < -1.0f ? -1.0f : c;
  const float angle = std::acos(c);
  return (direction.x < 0.0f ? angle : -angle) * kRadiansToDegrees;
}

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
