#include "engine/core/math/scalar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInverseSqrtTwoPi = 0.3989423f;

// Into [0, 360) for inputs within (−360, 360).
float IntoTurn(float degrees) { return std::fmod(degrees < 0.0f ? degrees + 360.0f : degrees, 360.0f); }

}  // namespace

float paClamp01(float t) { return std::max(std::min(t, 1.0f), 0.0f); }

float paClamp(float v, float low, float high) { return std::max(std::min(v, high), low); }

float paLerpClamped(float t, float a, float b) { return (b - a) * paClamp01(t) + a; }

float paInverseLerpClamped(float v, float a, float b) {
  if (a >= b) {
    if (v >= a) return 0.0f;
    if (v > b) return (v - a) / (b - a);
    return 1.0f;
  }
  if (v <= a) return 0.0f;
  if (v >= b) return 1.0f;
  return (v - a) / (b - a);
}

float paWrap(float v, float low, float high) {
  const float d = v - low;
  const float r = high - low;
  float q = d / r;
  if (q >= -2147483648.0f && q < 2147483648.0f) {
    int32_t whole = static_cast<int32_t>(q);
    if (q < 0.0f && static_cast<float>(whole) != q) --whole;
    q = static_cast<float>(whole);
  }
  return d - q * r + low;
}

float paDistanceFromValue(float v, float m) {
  const float folded = v <= m ? v : 2.0f * m - v;
  return std::max(folded, 0.0f);
}

float paLerpAnglesDegrees(float t, float a, float b) {
  a = IntoTurn(a);
  b = IntoTurn(b);
  if (b - a > 180.0f) {
    a += 360.0f;
  } else if (b - a < -180.0f) {
    b += 360.0f;
  }
  return a + (b - a) * paClamp01(t);
}

float paAngleDifferenceDegrees(float a, float b) {
  float c = std::fabs(a - b);
  if (c >= 180.0f) {
    const float a2 = a < 0.0f ? a + 360.0f : a;
    const float b2 = b < 0.0f ? b + 360.0f : b;
    c = std::fabs(a2 - b2);
  }
  return c;
}

float paGaussian(float x, float mu, float sigma) {
  const float offset = x - mu;
  return std::exp((offset * offset) / (-2.0f * sigma * sigma)) * (kInverseSqrtTwoPi / sigma);
}

float paGaussianBellY(float h, float w, float x) { return h * std::exp(-((x * x) / w)); }

float paGaussianBellX(float h, float w, float y) { return std::sqrt(-(std::log(y / h) * w)); }

paQuadraticRoots paSolveQuadratic(float a, float b, float c) {
  const float discriminant = b * b - 4.0f * a * c;
  if (!(discriminant >= 0.0f)) return {};
  const float root = std::sqrt(discriminant);
  const float halfOverA = 0.5f / a;
  return {true, (-b - root) * halfOverA, (root - b) * halfOverA};
}

uint32_t paAlignUp(uint32_t n, uint32_t alignment) { return (n - 1u + alignment) & (0u - alignment); }

int32_t paLog2OfPowerOfTwo(uint32_t n) { return __builtin_ctz(n | 0x80000000u); }
