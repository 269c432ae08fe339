#include "engine/core/math/vec2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

paVec2 paVec2::NormaliseOr(const paVec2& v, const paVec2& fallback) {
  paVec2 out;
  return NormaliseOr(out, v, fallback);
}

paVec2 paVec2::RotateTowards(float t, const paVec2& a, const paVec2& b) {
  paVec2 out;
  return RotateTowards(out, t, a, b);
}

paVec2 paVec2::ConstrainLength(const paVec2& v, float minLength, float maxLength) {
  paVec2 out;
  return ConstrainLength(out, v, minLength, maxLength);
}

paVec2 paVec2::AbsPerElem() const { return {std::fabs(x), std::fabs(y)}; }

paVec2 paVec2::Rounded() const { return {std::round(x), std::round(y)}; }

paVec2 paVec2::Normalised() const { return *this / std::sqrt(LengthSquared()); }

bool paVec2::IsNormal() const { return std::fabs(LengthSquared() - 1.0f) < 7.5e-5f; }

float paVec2::DistanceTo(const paVec2& b) const { return (*this - b).Length(); }

float paVec2::AngleDegrees(const paVec2& b) const {
  return std::acos(std::clamp(Dot(b), -1.0f, 1.0f)) * kRadiansToDegrees;
}

float paVec2::SignedAngleDegrees(const paVec2& b) const {
  return std::atan2(x * b.y - b.x * y, b.x * x + y * b.y) * kRadiansToDegrees;
}

bool paVec2::IsWithinAngleDegrees(const paVec2& b, float degrees) const {
  return std::cos(degrees * kDegreesToRadians) <= Dot(b);
}

bool paVec2::IsWithinAngleRangeDegrees(float minDegrees, float maxDegrees) const {
  const float half = (maxDegrees - minDegrees) * 0.5f;
  const float middle = (maxDegrees - half) * kDegreesToRadians;
  return std::cos(half * kDegreesToRadians) <= std::sin(middle) * x + std::cos(middle) * y;
}

paVec2 paVec2::FromHeadingDegrees(float degrees) {
  const float r = degrees * kDegreesToRadians;
  return {-std::sin(r), std::cos(r)};
}

paVec2 paVec2::Clamped(const paVec2& lo, const paVec2& hi) const {
  return {std::max(std::min(x, hi.x), lo.x), std::max(std::min(y, hi.y), lo.y)};
}

namespace {

// v turned by the angle whose sine and cosine are given (positive turns
// counter-clockwise).
paVec2 Rotate(const paVec2& v, float s, float c) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

}  // namespace

paVec2 paVec2::RotatedByDegrees(float degrees) const {
  const float r = degrees * kDegreesToRadians;
  return Rotate(*this, std::sin(r), std::cos(r));
}

paDirectionAndLength<paVec2> paVec2::DirectionAndLength() const {
  const float length = Length();
  return {length == 0.0f ? paVec2{0.0f, 0.0f} : *this / length, length};
}

paVec2::Turn paVec2::ClampedDirection(const paVec2& reference, float minDegrees, float maxDegrees) const {
  float angle = SignedAngleDegrees(reference);
  angle = std::min(angle, maxDegrees);
  angle = std::max(angle, minDegrees);
  return {RotatedByDegrees(angle), angle};
}

paVec2 paVec2::ClampedToAngle(const paVec2& reference, float degrees) const {
  const float r = degrees * kDegreesToRadians;
  if (std::cos(r) <= Dot(reference)) return *this;
  const float phi = Cross(reference) >= 0.0f ? -r : r;
  const float c = std::cos(phi);
  const float s = std::sin(phi);
  return {c * reference.x - s * reference.y, c * reference.y + s * reference.x};
}

paVec2 paVec2::HalfPointOfIncludedAngle(const paVec2& a, const paVec2& b, const paVec2& c) {
  const float g = (b - a).Length();
  const float l = (c - a).Length();
  if (std::fabs(g - l) < kMathEpsilon) return b + c;
  const paVec2 u = g == 0.0f ? paVec2{0.0f, 0.0f} : (b - a) / g;
  const paVec2 w = l == 0.0f ? paVec2{0.0f, 0.0f} : (c - a) / l;
  const float k = std::clamp(u.Dot(w), -1.0f, 1.0f);
  const float m = std::cos(std::acos(k) * 0.5f);
  const float h = (g * g - l * l) / (2.0f * m * (g - l));
  const float s = std::sqrt(h * h + g * g - 2.0f * m * g * h) / (b - c).Length();
  return c + (b - c) * s;
}

std::optional<float> paVec2::DistanceFromRay(const paVec2& p, const paVec2& origin, const paVec2& direction) {
  const paVec2 w = p - origin;
  if (!(direction.x * w.x + direction.y * w.y >= 0.0f)) return std::nullopt;
  return std::fabs(direction.y * w.x - w.y * direction.x);
}

float paVec2::DistanceFromSegment(const paVec2& p, const paVec2& start, const paVec2& end) {
  const paVec2 r = end - start;
  const float squared = r.LengthSquared();
  paVec2 closest = start;
  if (squared > 0.0f) closest = start + r * std::clamp((p - start).Dot(r) / squared, 0.0f, 1.0f);
  return (p - closest).Length();
}

std::optional<paVec2> paVec2::FromText(const char* text) {
  const char* comma = text ? strchr(text, ',') : nullptr;
  if (!comma) return std::nullopt;
  // A comma cannot continue a number, so reading the first part in place
  // stops where a copy cut at the comma would.
  return paVec2{static_cast<float>(atof(text)), static_cast<float>(atof(comma + 1))};
}
