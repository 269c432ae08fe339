#pragma once

#include "engine/core/math/matrix.h"
#include "engine/core/math/vec3.h"

// An axis-aligned box in space. Plain value; a new box is all zeros.
struct alignas(16) CBoundingBox {
  paVec3 m_min;
  paVec3 m_max;

  // The axis-aligned box around `box` carried by the row-vector matrix m:
  // its centre transformed as a point, its half extent through the absolute
  // values of the rotation rows. `out` may be box.
  static CBoundingBox& Transform(CBoundingBox& out, const paMatrix& m, const CBoundingBox& box);

  // min = centre − extent, max = centre + extent.
  void SetCenterExtent(const paVec3& centre, const paVec3& extent);

  // Whether min ≤ p ≤ max on x, y and z, the faces included.
  bool ContainsPoint(const paVec3& p) const;
};

static_assert(sizeof(CBoundingBox) == 32);
