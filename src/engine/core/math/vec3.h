#pragma once

#include <optional>

#include "engine/core/math/direction_and_length.h"
#include "engine/core/math/vec2.h"

// A three-dimensional vector in four float lanes (16 bytes, 16-byte aligned),
// so that it loads as one SIMD register. The fourth lane carries no meaning:
// lane-wise operations apply to it like the others, and results built from
// computed components (Dot, Cross, rotations) set it to 0. Plain value; zero
// unless given.
struct alignas(16) paVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Lane-wise, all four lanes.
  constexpr paVec3 operator+(const paVec3& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr paVec3 operator-(const paVec3& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr paVec3 operator-() const { return {-x, -y, -z, -w}; }
  constexpr paVec3 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr paVec3 operator*(const paVec3& b) const { return {x * b.x, y * b.y, z * b.z, w * b.w}; }
  constexpr paVec3 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr paVec3& operator+=(const paVec3& b) { *this = *this + b; return *this; }
  constexpr paVec3& operator-=(const paVec3& b) { *this = *this - b; return *this; }
  constexpr paVec3& operator*=(float s) { *this = *this * s; return *this; }

  // Over x, y and z only.
  constexpr float Dot(const paVec3& b) const { return x * b.x + y * b.y + z * b.z; }
  constexpr paVec3 Cross(const paVec3& b) const {
    return {y * b.z - b.y * z, z * b.x - b.z * x, x * b.y - b.x * y, 0.0f};
  }
  constexpr float LengthSquared() const { return Dot(*this); }
  // 0 when the squared length is not above the smallest normal float.
  float Length() const;
  // Compares x, y and z as floats (0 equals −0); the fourth lane is ignored.
  constexpr bool EqualsXyz(const paVec3& b) const { return x == b.x && y == b.y && z == b.z; }

  // Lane-wise division, all four lanes.
  constexpr paVec3 operator/(const paVec3& b) const { return {x / b.x, y / b.y, z / b.z, w / b.w}; }
  // Bit for bit over all four lanes: 0 and −0 differ, a NaN equals its own
  // bits.
  bool BitwiseEquals(const paVec3& b) const;
  // Every one of x, y and z within `tolerance` of b's.
  bool ApproxEquals(const paVec3& b, float tolerance) const;

  // v · (1/|v|) unguarded: a zero v gives NaN lanes.
  paVec3 Normalised() const;
  // paVec3SafeNormalise as a value.
  paVec3 SafeNormalised(const paVec3& fallback) const;
  float DistanceTo(const paVec3& b) const;
  // Not farther than d.
  constexpr bool IsWithinDistance(const paVec3& b, float d) const { return d * d >= (*this - b).LengthSquared(); }
  // Not longer than d.
  constexpr bool IsWithinLength(float d) const { return d * d >= LengthSquared(); }
  // The unsigned angle to b (both unit directions; the cosine is clamped).
  float AngleDegrees(const paVec3& b) const;
  // The same, negative when b lies on the far side of the plane spanned by
  // this vector and `axis` (this × axis points away from b).
  float SignedAngleDegrees(const paVec3& b, const paVec3& axis) const;
  // this + direction·distance.
  constexpr paVec3 MovedAlong(const paVec3& direction, float distance) const { return *this + direction * distance; }
  // Above lo, then below hi: hi wins when the bounds cross. Fourth lane 0.
  paVec3 Clamped(const paVec3& lo, const paVec3& hi) const;
  // The length clamped to [minLength, maxLength]; a vector shorter than
  // kMathEpsilon unchanged.
  paVec3 ConstrainLength(float minLength, float maxLength) const;
  // Turned about +Y by `degrees` (+X towards +Z). Fourth lane 0.
  paVec3 RotatedAroundYDegrees(float degrees) const;
  // The unit direction and the length; a vector whose squared length is not
  // above the smallest normal float is answered undivided with length 0.
  paDirectionAndLength<paVec3> DirectionAndLength() const;
  // The same of to − from.
  static paDirectionAndLength<paVec3> DirectionAndDistance(const paVec3& to, const paVec3& from) {
    return (to - from).DirectionAndLength();
  }

  // (1 − t)·a + t·b as a + (b − a)·t, all four lanes.
  static constexpr paVec3 Lerp(float t, const paVec3& a, const paVec3& b) { return a + (b - a) * t; }
  // The spherical blends of directions are paVec3Slerp and its kin
  // (direction_blend.h).

  // The ground plane: (x, z) of this vector, and that heading as a unit
  // direction (zero when it has no length).
  constexpr paVec2 Ground() const { return {x, z}; }
  paVec2 GroundDirection() const;
  // The world point (x, height, y) of a ground-plane point. Fourth lane 0.
  static constexpr paVec3 FromGround(const paVec2& v, float height) { return {v.x, height, v.y, 0.0f}; }
  // v turned about +Y by the ground heading d (a unit direction, (0, 1) being
  // no turn). Fourth lane 0.
  static constexpr paVec3 RotateByDir2(const paVec2& d, const paVec3& v) {
    return {v.x * d.y + v.z * d.x, v.y, v.z * d.y - v.x * d.x, 0.0f};
  }
  // The ground vector d raised by `degrees` above the plane: (d.x,
  // |d|·tan(degrees), d.y).
  static paVec3 RampUpDegrees(const paVec2& d, float degrees);
  // Where the line from p along d meets the ground plane y = 0.
  static constexpr paVec3 ProjectToGround(const paVec3& p, const paVec3& d) { return p + d * (-p.y / d.y); }

  // "#RRGGBB" or "RRGGBB" as a colour of 8-bit steps (fourth lane 0); reading
  // stops at the first character that is not a hexadecimal digit, and no text
  // reads as black.
  static paVec3 FromHexColour(const char* text);
  // "x, y, z", split at the first two commas, each part read by the C
  // library's number conversion. None for fewer commas or no text.
  static std::optional<paVec3> FromText(const char* text);
};

static_assert(sizeof(paVec3) == 16 && alignof(paVec3) == 16);

// v scaled by the hardware estimate of 1/|v| refined by one Newton step
// (r·(1.5 − 0.5·s·r²) with s = |v|², over x, y and z), on all four lanes; the
// fallback when that factor is not finite (a zero vector). The estimate makes
// the last bits depend on the processor, as scripts and the plane tests expect
// of this fast form. `out` may be v.
paVec3& paVec3SafeNormalise(paVec3& out, const paVec3& v, const paVec3& fallback);
