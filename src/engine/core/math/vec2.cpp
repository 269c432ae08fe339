#include "engine/core/math/vec2.h"

#include <cmath>

float paVec2::Length() const { return std::sqrt(LengthSquared()); }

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
