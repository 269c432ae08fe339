#include "engine/core/math/approach.h"

#include <algorithm>
#include <cmath>

float paLerpToward(float a, float b, float rate, float power) {
  const float f = std::max(std::min(std::pow(1.0f - rate, power), 1.0f), 0.0f);
  return b + (a - b) * f;
}

paVec2 paVec2Accelerate(const paVec2& from, const paVec2& to, float speed, float dt) {
  const paVec2 delta = to - from;
  const float length = delta.Length();
  if (length >= kMathEpsilon) {
    const float f = speed * dt / length;
    if (f < 1.0f) return from + delta * f;
  }
  return to;
}
