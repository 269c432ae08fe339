#pragma once

#include <cstdint>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

struct paFrame;

// A 4x4 float matrix used with row vectors: the point p maps to p·M. Rows 0 to
// 2 are the images of the x, y and z axes (0 in their fourth lane), row 3 the
// translation (1 in its fourth lane); A·B applies A first, then B. 64 bytes,
// 16-byte aligned. Plain value; zero unless given.
struct alignas(16) paMatrix {
  paVec4 m_rows[4];

  static constexpr paMatrix Identity() {
    return {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
  }

  // Row 0 to 3 and lane 0 to 3; any other index is a fatal stop.
  const paVec4& Row(int32_t row) const;
  paVec4& Row(int32_t row);
  float Get(int32_t row, int32_t lane) const;
  void Set(int32_t row, int32_t lane, float value);

  // out = a·this (a applied first, then this matrix). `out` may be either.
  paMatrix& Multiply(paMatrix& out, const paMatrix& a) const;

  // The general inverse by cofactors. A singular m gives infinities and NaNs;
  // nothing reports it. `out` may be m.
  static paMatrix& Inverse(paMatrix& out, const paMatrix& m);

  // The inverse of an affine m (fourth column taken as (0, 0, 0, 1) and not
  // read). A singular 3x3 part gives non-finite values. `out` may be m.
  static paMatrix& InverseAffine(paMatrix& out, const paMatrix& m);

  // The orthographic projection of the box [left, right] × [bottom, top] ×
  // [near, far] followed by the remap of depth so that z = −near maps to 1 and
  // z = −far to 0.
  static paMatrix& Orthographic(paMatrix& out, float left, float right, float bottom, float top, float nearZ,
                                float farZ);

  // The frame of m: translation row 3, scale the lengths of rows 0 to 2 (0 for
  // a row whose squared length is not above the smallest normal float) and the
  // rotation of the rows divided by their scales. Defined with the frames.
  static paFrame& Decompose(paFrame& out, const paMatrix& m);

  // The product of two matrices as a value: (*this)·b, this applied first.
  paMatrix operator*(const paMatrix& b) const;

  // The row vector v·M: the rows weighted by v's lanes.
  constexpr paVec4 Transform(const paVec4& v) const {
    return m_rows[0] * v.x + m_rows[1] * v.y + m_rows[2] * v.z + m_rows[3] * v.w;
  }
  // Row 3's x, y and z (fourth lane 0), and setting them (its fourth lane
  // kept).
  constexpr paVec3 GetTranslation() const { return m_rows[3].Xyz(); }
  constexpr void SetTranslation(const paVec3& t) {
    m_rows[3].x = t.x;
    m_rows[3].y = t.y;
    m_rows[3].z = t.z;
  }
};

static_assert(sizeof(paMatrix) == 64 && alignof(paMatrix) == 16);

// The rotation of q (not normalised first) in rows 0 to 2 and the translation
// t in row 3.
paMatrix& paMatrixFromQuatTranslation(paMatrix& out, const paQuat& q, const paVec3& t);

// The quaternion of the rotation in rows 0 to 2 of m, not normalised; for the
// matrix of a unit quaternion it is that quaternion or its negation.
paQuat& paQuatFromMatrix(paQuat& out, const paMatrix& m);

// The determinant of the 4×4 matrix with rows r0 to r3, expanded over the
// 2×2 minors of the first two rows against those of the last two.
float paDeterminant4(const paVec4& r0, const paVec4& r1, const paVec4& r2, const paVec4& r3);
