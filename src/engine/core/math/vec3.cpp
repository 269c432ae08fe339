#include "engine/core/math/vec3.h"

#include "engine/core/math/math_constants.h"

float paVec3::Length() const {
  const float squared = LengthSquared();
  return squared > kMathMinNormal ? __builtin_sqrtf(squared) : 0.0f;
}
