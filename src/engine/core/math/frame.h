#pragma once

#include "engine/core/math/matrix.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec3.h"

// A placement: rotation q, translation t and per-axis scale s (48 bytes,
// 16-byte aligned). A frame maps a point p to R(q)(p) ⊙ s + t. Its matrix
// (GetMatrix4) scales each rotation row instead, so for a non-uniform scale the
// two readings differ and each operation keeps its own rule. The fourth lanes
// of t and s travel with the value. Plain value; zero unless given.
struct alignas(16) paFrame {
  paQuat q;
  paVec3 t;
  paVec3 s;

  static constexpr paFrame Identity() {
    return {paQuat::Identity(), {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  }

  // The composition of this frame A with b: q = qA·qB,
  // t = R(qA)(tB) ⊙ sA + tA, s = sA ⊙ sB (all four lanes). `out` may be b or
  // this frame.
  paFrame& Transform(paFrame& out, const paFrame& b) const;

  // q̄, 1/s on all four lanes and −R(q̄)(t). The translation is not divided by
  // the scale, so this undoes the frame exactly only at unit scale. `out` may
  // be this frame.
  paFrame& Inverse(paFrame& out) const;

  // The point p under this frame: R(q)(p) ⊙ s + t, all four lanes.
  paVec3& TransformPoint(paVec3& out, const paVec3& p) const;

  // Rows 0 to 2 of paMatrixFromQuatTranslation for q, scaled by s.x, s.y and
  // s.z with 0 in their fourth lane; row 3 (t.x, t.y, t.z, 1).
  paMatrix& GetMatrix4(paMatrix& out) const;

  // The same as values.
  paFrame Transform(const paFrame& b) const;
  paFrame Inverse() const;
  paVec3 TransformPoint(const paVec3& p) const;
  paMatrix GetMatrix4() const;

  // Byte for byte, fourth lanes included: −0 differs from +0 and a NaN equals
  // its own bits.
  bool BitwiseEquals(const paFrame& b) const;

  // Rotation q and translation t at unit scale (all four lanes 1).
  static paFrame FromQuatPosition(const paQuat& q, const paVec3& t);
  // A ground-plane placement at (x, 0, y) of `position`, turned about +Y so
  // that +Z points along the ground heading `facing` (a unit direction; the
  // turn is negative unless facing.x is at least 0). Unit scale.
  static paFrame FromGroundPlacement(const paVec2& position, const paVec2& facing);
  // paMatrix::Decompose as a value.
  static paFrame FromMatrix(const paMatrix& m);
};

static_assert(sizeof(paFrame) == 48 && alignof(paFrame) == 16);
