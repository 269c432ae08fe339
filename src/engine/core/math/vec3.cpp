#include "engine/core/math/vec3.h"

#include <xmmintrin.h>

#include <cmath>

#include "engine/core/math/math_constants.h"

float paVec3::Length() const {
  const float squared = LengthSquared();
  return squared > kMathMinNormal ? __builtin_sqrtf(squared) : 0.0f;
}

paVec3& paVec3SafeNormalise(paVec3& out, const paVec3& v, const paVec3& fallback) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  const float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(squared)));
  const float r = estimate * (1.5f - 0.5f * squared * estimate * estimate);
  if (!std::isfinite(r)) {
    out = fallback;
  } else {
    out = v * r;
  }
  return out;
}
