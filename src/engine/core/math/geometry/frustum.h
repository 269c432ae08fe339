#pragma once

#include <cstdint>

#include "engine/core/math/matrix.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

// A view volume bounded by six planes (n.x, n.y, n.z, w), each normal
// pointing into the volume, so a point p is inside when n·p + w ≥ 0 for all.
struct alignas(16) paFrustum {
  enum : int32_t { kLeft = 0, kRight, kTop, kBottom, kFar, kNear, kPlaneCount };

  paVec4 m_planes[kPlaneCount];

  // The planes of a view-projection matrix used with row vectors (clip depth
  // from 0 to w): sums and differences of its columns, each divided by its
  // normal's length unless that length is not above the smallest normal
  // float.
  static paFrustum& FromMatrix(paFrustum& out, const paMatrix& viewProjection);

  // The eight corners: left-top-far, left-bottom-far, right-bottom-far,
  // right-top-far, then the same four on the near plane.
  void GetCorners(paVec3 out[8]) const;

  // The axis-aligned box of the corners (fourth lanes 0).
  void GetBounds(paVec3& outMin, paVec3& outMax) const;
};
