#pragma once

#include <optional>

#include "engine/core/math/direction_and_length.h"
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
  // The same as values.
  static paVec2 NormaliseOr(const paVec2& v, const paVec2& fallback);
  static paVec2 RotateTowards(float t, const paVec2& a, const paVec2& b);
  static paVec2 ConstrainLength(const paVec2& v, float minLength, float maxLength);

  // Lane by lane. Min and max answer b's lane when the lanes do not compare
  // (a NaN).
  constexpr paVec2 MulPerElem(const paVec2& b) const { return {x * b.x, y * b.y}; }
  constexpr paVec2 DivPerElem(const paVec2& b) const { return {x / b.x, y / b.y}; }
  constexpr paVec2 MinPerElem(const paVec2& b) const { return {x < b.x ? x : b.x, y < b.y ? y : b.y}; }
  constexpr paVec2 MaxPerElem(const paVec2& b) const { return {x > b.x ? x : b.x, y > b.y ? y : b.y}; }
  paVec2 AbsPerElem() const;
  // Each lane rounded half away from zero.
  paVec2 Rounded() const;
  // v · (1/s): one division and two products, which rounds differently from
  // v / s.
  constexpr paVec2 TimesReciprocal(float s) const { return *this * (1.0f / s); }
  // (y, −x): turned a quarter clockwise.
  constexpr paVec2 Perpendicular() const { return {y, -x}; }
  // v / |v| unguarded: a zero v gives NaN lanes.
  paVec2 Normalised() const;
  // |v|² within 7.5e-5 of 1.
  bool IsNormal() const;

  float DistanceTo(const paVec2& b) const;
  // Strictly closer than d.
  constexpr bool IsWithinDistance(const paVec2& b, float d) const { return d * d > (*this - b).LengthSquared(); }
  // Not longer than d.
  constexpr bool IsWithinLength(float d) const { return d * d >= LengthSquared(); }
  // The unsigned angle to b (both unit directions; the cosine is clamped).
  float AngleDegrees(const paVec2& b) const;
  // The angle from this direction to b, positive counter-clockwise.
  float SignedAngleDegrees(const paVec2& b) const;
  // Whether the cosine of the angle to b is at least cos(degrees).
  bool IsWithinAngleDegrees(const paVec2& b, float degrees) const;
  // Whether this unit direction lies within half the range of the range's
  // middle m, whose direction is (sin m, cos m).
  bool IsWithinAngleRangeDegrees(float minDegrees, float maxDegrees) const;

  // The unit direction of the heading (−sin, cos): the inverse of
  // GetHeadingDegrees.
  static paVec2 FromHeadingDegrees(float degrees);
  // (1 − t)·a + t·b lane by lane.
  static constexpr paVec2 Lerp(float t, const paVec2& a, const paVec2& b) {
    const float s = 1.0f - t;
    return {s * a.x + t * b.x, s * a.y + t * b.y};
  }
  // this + direction·distance.
  constexpr paVec2 MovedAlong(const paVec2& direction, float distance) const { return *this + direction * distance; }
  // Below hi, then above lo: lo wins when the bounds cross.
  paVec2 Clamped(const paVec2& lo, const paVec2& hi) const;
  // Turned by `degrees`, positive counter-clockwise.
  paVec2 RotatedByDegrees(float degrees) const;
  // Turned by the heading d (a unit direction, (0, 1) being no turn), and the
  // inverse turn.
  constexpr paVec2 RotatedByDir(const paVec2& d) const { return {d.y * x + d.x * y, d.y * y - d.x * x}; }
  constexpr paVec2 AlignedToDir(const paVec2& d) const { return {d.x * y - x * d.y, d.x * x + d.y * y}; }
  // The unit direction (zero for a zero vector) and the length; and the same
  // of to − from.
  paDirectionAndLength<paVec2> DirectionAndLength() const;
  static paDirectionAndLength<paVec2> DirectionAndDistance(const paVec2& to, const paVec2& from) {
    return (to - from).DirectionAndLength();
  }

  // This vector turned by the signed angle from it to `reference`, that angle
  // first clamped to [minDegrees, maxDegrees] (min wins when they cross);
  // also answers the clamped angle.
  struct Turn;
  Turn ClampedDirection(const paVec2& reference, float minDegrees, float maxDegrees) const;
  // This unit direction unchanged within `degrees` of `reference`, else
  // `reference` turned that far towards it.
  paVec2 ClampedToAngle(const paVec2& reference, float degrees) const;

  // The point on the segment b–c that the bisector of the angle at a meets;
  // b + c when a is as far from both.
  static paVec2 HalfPointOfIncludedAngle(const paVec2& a, const paVec2& b, const paVec2& c);
  // The signed distance of p from the line through q with unit normal n.
  static constexpr float DistanceToPlane(const paVec2& p, const paVec2& q, const paVec2& n) { return (p - q).Dot(n); }
  // The distance of p from the line of the ray from `origin` along the unit
  // `direction`; none when p lies behind the origin.
  static std::optional<float> DistanceFromRay(const paVec2& p, const paVec2& origin, const paVec2& direction);
  // The distance of p from the segment start–end.
  static float DistanceFromSegment(const paVec2& p, const paVec2& start, const paVec2& end);

  // "x, y": each part read by the C library's number conversion, which stops
  // at the first character that cannot continue a number. None for text
  // without a comma or no text.
  static std::optional<paVec2> FromText(const char* text);
};

struct paVec2::Turn {
  paVec2 direction;
  float degrees = 0.0f;
};

static_assert(sizeof(paVec2) == 8 && alignof(paVec2) == 4);
