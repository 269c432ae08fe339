#include "engine/core/math/vec3.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace {

// One 8-bit colour step.
constexpr float kColourStep = 0.003921569f;
}  // namespace

bool paVec3::BitwiseEquals(const paVec3& b) const { return memcmp(this, &b, sizeof(paVec3)) == 0; }

bool paVec3::ApproxEquals(const paVec3& b, float tolerance) const {
  return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance && std::fabs(z - b.z) <= tolerance;
}

paVec3 paVec3::Normalised() const { return *this * (1.0f / std::sqrt(LengthSquared())); }

paVec3 paVec3::SafeNormalised(const paVec3& fallback) const {
  paVec3 out;
  return paVec3SafeNormalise(out, *this, fallback);
}

float paVec3::DistanceTo(const paVec3& b) const { return (*this - b).Length(); }

float paVec3::AngleDegrees(const paVec3& b) const {
  return std::acos(std::clamp(Dot(b), -1.0f, 1.0f)) * kRadiansToDegrees;
}

float paVec3::SignedAngleDegrees(const paVec3& b, const paVec3& axis) const {
  const float angle = AngleDegrees(b);
  return Cross(axis).Dot(b) < 0.0f ? -angle : angle;
}

paVec3 paVec3::Clamped(const paVec3& lo, const paVec3& hi) const {
  return {std::min(std::max(x, lo.x), hi.x), std::min(std::max(y, lo.y), hi.y), std::min(std::max(z, lo.z), hi.z),
          0.0f};
}

paVec3 paVec3::ConstrainLength(float minLength, float maxLength) const {
  const float length = Length();
  return length >= kMathEpsilon ? *this / length * std::max(std::min(length, maxLength), minLength) : *this;
}

paVec3 paVec3::RotatedAroundYDegrees(float degrees) const {
  const float r = degrees * kDegreesToRadians;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {x * c - z * s, y, x * s + z * c, 0.0f};
}

paDirectionAndLength<paVec3> paVec3::DirectionAndLength() const {
  const float squared = LengthSquared();
  if (squared <= kMathMinNormal) return {*this, 0.0f};
  const float length = std::sqrt(squared);
  return {*this / length, length};
}

paVec2 paVec3::GroundDirection() const {
  const float length = std::sqrt(x * x + z * z);
  return length > 0.0f ? paVec2{x / length, z / length} : paVec2{0.0f, 0.0f};
}

paVec3 paVec3::RampUpDegrees(const paVec2& d, float degrees) {
  const float r = degrees * kDegreesToRadians;
  return {d.x, d.Length() * std::tan(r), d.y, 0.0f};
}

paVec3 paVec3::FromHexColour(const char* text) {
  if (!text) text = "";
  if (*text == '#') ++text;
  uint32_t value = 0;
  for (; *text; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    value = value * 16u + digit;
  }
  return {static_cast<float>((value >> 16) & 0xFFu) * kColourStep,
          static_cast<float>((value >> 8) & 0xFFu) * kColourStep, static_cast<float>(value & 0xFFu) * kColourStep,
          0.0f};
}

std::optional<paVec3> paVec3::FromText(const char* text) {
  const char* first = text ? strchr(text, ',') : nullptr;
  const char* second = first ? strchr(first + 1, ',') : nullptr;
  if (!second) return std::nullopt;
  // A comma cannot continue a number, so each part is read in place.
  return paVec3{static_cast<float>(atof(text)), static_cast<float>(atof(first + 1)),
                static_cast<float>(atof(second + 1)), 0.0f};
}
