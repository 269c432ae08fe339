#include "engine/core/math/quantised_rotation.h"

#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

// Clamps to [0, 1], the upper bound first, so that a NaN becomes 0.
inline float ClampUnit(float v) {
  v = v > 1.0f ? 1.0f : v;
  return v > 0.0f ? v : 0.0f;
}

// An angle in [0, π/2] as a field of `maximum` steps, truncated.
inline uint32_t QuantiseAngle(float angle, float maximum) {
  return static_cast<uint32_t>(ClampUnit(angle * kTwoOverPi) * maximum);
}

// atan(numerator / denominator), π/2 when the denominator is too small.
inline float AngleOf(float numerator, float denominator) {
  return denominator > kMathEpsilon ? std::atan(numerator * (1.0f / denominator)) : kHalfPi;
}

// The parabolic sine of the decoder, good enough for angles within [0, π].
inline float ParabolicSine(float a) {
  const float y = 1.2732395f * a - 0.40528473f * a * std::fabs(a);
  return y + 0.225f * (y * std::fabs(y) - y);
}

inline float ParabolicCosine(float a) {
  float b = a + kHalfPi;
  if (b > kPi) b -= kTwoPi;
  return ParabolicSine(b);
}

inline float SignedBy(float v, uint32_t word, int bit) { return (word >> bit) & 1u ? v : -v; }

}  // namespace

uint32_t paEncodeQuantisedQuat32(const paQuat& q) {
  const float ax = std::fabs(q.x);
  const float ay = std::fabs(q.y);
  const float az = std::fabs(q.z);
  const float aw = std::fabs(q.w);
  const float angleA = aw > kMathEpsilon ? std::atan(std::sqrt(ax * ax + ay * ay + az * az) * (1.0f / aw)) : kHalfPi;
  const float angleB = AngleOf(std::sqrt(ay * ay + ax * ax), az);
  const float angleC = ay > kMathEpsilon ? std::atan(ax / ay) : kHalfPi;

  uint32_t word = (q.x >= 0.0f ? 1u << 31 : 0u) | (q.y >= 0.0f ? 1u << 30 : 0u) | (q.z >= 0.0f ? 1u << 29 : 0u) |
                  (q.w >= 0.0f ? 1u << 28 : 0u);
  word |= QuantiseAngle(angleA, 1023.0f) << 18;
  word |= QuantiseAngle(angleB, 511.0f) << 9;
  word |= QuantiseAngle(angleC, 511.0f);
  return word;
}

paQuat& paDecodeQuantisedQuat32(paQuat& out, uint32_t word) {
  const float a = static_cast<float>((word >> 18) & 0x3FFu) * 0.0015354804f;
  const float b = static_cast<float>((word >> 9) & 0x1FFu) * 0.0030739654f;
  const float c = static_cast<float>(word & 0x1FFu) * 0.0030739654f;
  const float sinA = ParabolicSine(a);
  const float sinB = ParabolicSine(b);
  const float sinC = ParabolicSine(c);

  const float x = SignedBy(sinC * (sinB * sinA), word, 31);
  const float y = SignedBy(ParabolicCosine(c) * (sinB * sinA), word, 30);
  const float z = SignedBy(ParabolicCosine(b) * sinA, word, 29);
  const float w = SignedBy(ParabolicCosine(a), word, 28);
  // The parabolic sines are not exact, so the result is made unit length.
  const float k = 1.0f / std::sqrt(x * x + y * y + z * z + w * w);
  out = {x * k, y * k, z * k, w * k};
  return out;
}
