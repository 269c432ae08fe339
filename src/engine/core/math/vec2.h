#pragma once

#include "engine/core/math/math_constants.h"

// A two-dimensional vector: ground-plane points, headings and directions. The
// ground-plane value (x, y) stands for the world point (x, 0, y). Plain value,
// 8 bytes; zero unless given.
struct paVec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr paVec2 operator+(const paVec2& b) const { return {x + b.x, y + b.y}; }
  constexpr paVec2 operator-(const paVec2& b) const { return {x - b.x, y - b.y}; }
  constexpr paVec2 operator-() const { return {-x, -y}; }
  constexpr paVec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr paVec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr paVec2& operator+=(const paVec2& b) { x += b.x; y += b.y; return *this; }
  constexpr paVec2& operator-=(const paVec2& b) { x -= b.x; y -= b.y; return *this; }
  constexpr paVec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares as floats: 0 equals -0, a NaN equals nothing.
  constexpr bool operator==(const paVec2& b) const { return x == b.x && y == b.y; }

  constexpr float Dot(const paVec2& b) const { return x * b.x + y * b.y; }
  // The two-dimensional cross product x·b.y − y·b.x: positive when b lies
  // counter-clockwise of this vector.
  constexpr float Cross(const paVec2& b) const { return x * b.y - y * b.x; }
  constexpr float LengthSquared() const { return x * x + y * y; }
  float Length() const;
  // |v|, or 0 when |v|² is not a normal float (no square root of a denormal).
  float GuardedLength() const;

  // v / |v| when |v|² ≥ 7.5e-5, else the fallback.
  static paVec2& NormaliseOr(paVec2& out, const paVec2& v, const paVec2& fallback);

  // The heading of a unit direction in degrees, measured from +y and positive
  // towards −x: acos(y) negated unless x < 0 (so (0, 1) gives −0).
  static float GetHeadingDegrees(const paVec2& direction);

  // `a` turned towards `b` by the fraction t of the signed angle between them,
  // and `v` with its length clamped to [minLength, maxLength].
  static paVec2& RotateTowards(paVec2& out, float t, const paVec2& a, const paVec2& b);
  static paVec2& ConstrainLength(paVec2& out, const paVec2& v, float minLength, float maxLength);
};

static_assert(sizeof(paVec2) == 8 && alignof(paVec2) == 4);
