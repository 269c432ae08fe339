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
