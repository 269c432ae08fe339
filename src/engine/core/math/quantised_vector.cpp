#include "engine/core/math/quantised_vector.h"

#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

// Clamps to [0, 1], the upper bound first, so that a NaN becomes 0.
inline float ClampUnit(float v) {
  v = v > 1.0f ? 1.0f : v;
  return v > 0.0f ? v : 0.0f;
}

inline uint32_t Quantise(float magnitude, float maximum) {
  return static_cast<uint32_t>(ClampUnit(magnitude) * maximum);
}

inline uint32_t SignBit(float c, int bit) { return c >= 0.0f ? 1u << bit : 0u; }

inline float SignedBy(float v, uint32_t word, int bit) { return (word >> bit) & 1u ? v : -v; }

inline uint16_t QuantiseWord(float c, float k) {
  return static_cast<uint16_t>(Quantise(std::fabs(c) * k, 32767.0f) + (c >= 0.0f ? 0x8000u : 0u));
}

inline float DecodeWord(uint16_t word, float range) {
  return SignedBy(static_cast<float>(word & 0x7FFFu) * 3.051851e-05f * range, word, 15);
}

}  // namespace

uint32_t paEncodeQuantisedVec32(const paVec3& v, float range) {
  if (!(range > 0.0f)) return 0;
  const float k = 1.0f / range;
  return SignBit(v.x, 31) | SignBit(v.y, 30) | SignBit(v.z, 29) | Quantise(std::fabs(v.x) * k, 511.0f) << 20 |
         Quantise(std::fabs(v.y) * k, 1023.0f) << 10 | Quantise(std::fabs(v.z) * k, 1023.0f);
}

paVec3& paDecodeQuantisedVec32(paVec3& out, uint32_t word, float range) {
  const float x = static_cast<float>((word >> 20) & 0x1FFu) * 0.0019569471f * range;
  const float y = static_cast<float>((word >> 10) & 0x3FFu) * 0.0009775171f * range;
  const float z = static_cast<float>(word & 0x3FFu) * 0.0009775171f * range;
  out = {SignedBy(x, word, 31), SignedBy(y, word, 30), SignedBy(z, word, 29), 0.0f};
  return out;
}

paQuantisedVec48& paEncodeQuantisedVec48(paQuantisedVec48& out, const paVec3& v, float range) {
  if (!(range > 0.0f)) {
    out[0] = out[1] = out[2] = 0;
    return out;
  }
  const float k = 1.0f / range;
  out[0] = QuantiseWord(v.x, k);
  out[1] = QuantiseWord(v.y, k);
  out[2] = QuantiseWord(v.z, k);
  return out;
}

paVec3& paDecodeQuantisedVec48(paVec3& out, const paQuantisedVec48& words, float range) {
  out = {DecodeWord(words[0], range), DecodeWord(words[1], range), DecodeWord(words[2], range), 0.0f};
  return out;
}

uint32_t paEncodeQuantisedPolar2(const paVec2& v, float range) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(length > 0.001f)) return 0;
  const float k = 1.0f / length;
  float c = v.y * k;
  c = c > 1.0f ? 1.0f : c;
  c = c < -1.0f ? -1.0f : c;
  float angle = std::acos(c);
  // Headings below one half turn towards +x.
  if (v.x * k >= 0.0f) angle = -angle;
  const uint32_t heading = Quantise(angle * kOneOverTwoPi + 0.5f, 65535.0f);
  return heading | Quantise(length / range, 65535.0f) << 16;
}

paVec2& paDecodeQuantisedPolar2(paVec2& out, uint32_t word, float range) {
  const float angle = kTwoPi * (static_cast<float>(word & 0xFFFFu) / 65535.0f - 0.5f);
  const float length = range * static_cast<float>(word >> 16) / 65535.0f;
  out = {-length * std::sin(angle), length * std::cos(angle)};
  return out;
}
