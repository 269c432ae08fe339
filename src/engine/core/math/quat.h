#pragma once

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

// A quaternion (x, y, z, w): (x, y, z) the vector part, w the scalar part
// (16 bytes, 16-byte aligned). A rotation is a unit quaternion; q and −q are
// the same rotation. Plain value; zero unless given (Identity() is the
// identity rotation).
struct alignas(16) paQuat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr paQuat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // The Hamilton product this·b: b is applied first, then this.
  constexpr paQuat operator*(const paQuat& b) const {
    return {(w * b.x + b.w * x) + (y * b.z - b.y * z),
            (w * b.y + b.w * y) + (z * b.x - b.z * x),
            (w * b.z + b.w * z) + (x * b.y - b.x * y),
            w * b.w - (x * b.x + y * b.y + z * b.z)};
  }
  // Lane-wise.
  constexpr paQuat operator+(const paQuat& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr paQuat operator-(const paQuat& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr paQuat operator-() const { return {-x, -y, -z, -w}; }
  constexpr paQuat operator*(float s) const { return {x * s, y * s, z * s, w * s}; }

  // (−x, −y, −z, w): the inverse rotation of a unit quaternion.
  constexpr paQuat Conjugate() const { return {-x, -y, -z, w}; }
  // Over all four lanes, summed in lane order.
  constexpr float Dot(const paQuat& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
  constexpr paVec3 VectorPart() const { return {x, y, z, 0.0f}; }
  static constexpr paQuat FromVec4(const paVec4& v) { return {v.x, v.y, v.z, v.w}; }
  constexpr paVec4 ToVec4() const { return {x, y, z, w}; }

  // Bit for bit: 0 and −0 differ, a NaN equals its own bits.
  bool BitwiseEquals(const paQuat& b) const;
  // Every lane within `tolerance` of b's.
  bool ApproxEquals(const paQuat& b, float tolerance) const;
  // q·(1/|q|) (paQuatNormalise as a value).
  paQuat Normalised() const;

  // v rotated by this quaternion (paQuatRotate as a value), and the images
  // of +Z, +Y and +X.
  paVec3 Rotate(const paVec3& v) const;
  paVec3 At() const;
  paVec3 Up() const;
  paVec3 Sideways() const;
  // The ground-plane heading (x, z) of At(), not normalised.
  paVec2 GroundHeading() const;
  // The Euler angles (radians) of paQuatToEulerAngles.
  paVec3 ToEulerAngles() const;

  // The rotation by `radians` about `axis`, the axis used as given (not
  // normalised).
  static paQuat FromAxisAngle(const paVec3& axis, float radians);
  // The rotation of Euler angles in radians, about x first, then y, then z
  // (paQuatFromEulerAngles).
  static paQuat FromEulerRadians(float x, float y, float z);
  // The same in degrees, its half-angle sines and cosines from the four-lane
  // kernel (so its last bits may differ from FromEulerRadians).
  static paQuat FromEulerDegrees(float x, float y, float z);
  // Rotations by `degrees` about one axis, from the four-lane kernel.
  static paQuat RotationXDegrees(float degrees);
  static paQuat RotationYDegrees(float degrees);
  static paQuat RotationZDegrees(float degrees);
  // The turn about +Y that takes +Z to the ground heading d, and q followed
  // by that turn (paQuatRotateByDir2 as a value).
  static paQuat FromDir2(const paVec2& d);
  static paQuat RotateByDir2(const paVec2& d, const paQuat& q);
  // The rotation whose matrix has the rows r0, r1 and r2 (x, y and z of each;
  // the fourth lanes are ignored), not normalised; for the rows of a unit
  // quaternion's matrix it is that quaternion or its negation.
  static paQuat FromRows(const paVec3& r0, const paVec3& r1, const paVec3& r2);

  // a + (b − a)·t lane by lane, not normalised.
  static constexpr paQuat Lerp(float t, const paQuat& a, const paQuat& b) { return a + (b - a) * t; }
  // paQuatSlerp with kSlerpLinearThreshold, as a value.
  static paQuat Slerp(float t, const paQuat& a, const paQuat& b);

  struct AxisAngle;
  // The axis and angle (radians, 0 to 2π) of the rotation b·ā taking a to b,
  // normalised first; not shortened, so the long way round stays long. The
  // axis is +X when the angle is too small for it to be divided out.
  static AxisAngle AxisAngleBetween(const paQuat& a, const paQuat& b);
};

struct paQuat::AxisAngle {
  paVec3 axis;
  float radians = 0.0f;
};

static_assert(sizeof(paQuat) == 16 && alignof(paQuat) == 16);

// out = a·b (b applied first). `out` may be either input.
paQuat& paQuatMultiply(paQuat& out, const paQuat& a, const paQuat& b);

// v rotated by q, q·v·q̄, expanded as (q.xyz·v)·q.xyz + w·u + q.xyz × u with
// u = w·v + q.xyz × v; exact for a unit q. The fourth lane of the result is 0.
// `out` may be v.
paVec3& paQuatRotate(paVec3& out, const paQuat& q, const paVec3& v);

// q·(1/|q|) with a true square root; a zero q gives non-finite lanes.
paQuat& paQuatNormalise(paQuat& out, const paQuat& q);

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc,
// with a polynomial arc cosine and the four-lane sine. From an absolute cosine
// of `threshold` on (callers pass kSlerpLinearThreshold) the weights are
// linear. The result is not normalised.
paQuat& paQuatSlerp(paQuat& out, float t, const paQuat& a, const paQuat& b, float threshold);

// The rotation of the Euler angles (radians) in `angles`: about x first, then
// y, then z (q = qz·qy·qx).
paQuat& paQuatFromEulerAngles(paQuat& out, const paVec3& angles);

// The Euler angles (radians, fourth lane 0) of q, the inverse of
// paQuatFromEulerAngles while the y angle lies within (−π/2, π/2).
paVec3& paQuatToEulerAngles(paVec3& out, const paQuat& q);

// q turned about +Y to the ground-plane heading d (a unit direction, (0, 1)
// being no turn): r·q with r the rotation by the signed angle of d, positive
// when d.x is not below zero. `out` may be q.
paQuat& paQuatRotateByDir2(paQuat& out, const paVec2& d, const paQuat& q);
