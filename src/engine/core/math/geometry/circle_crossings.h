#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"

// The distances along start→end, beyond the start and short of the end, at
// which a segment crosses a circle, with the segment's direction and length.
// A tangent line has no crossings. The kernel under the circle, capsule and
// ellipse crossing tests.
struct paCircleCrossings {
  paVec2 m_direction;
  float m_length = 0.0f;
  int32_t m_count = 0;
  float m_distances[2] = {};

  static paCircleCrossings Find(const paVec2& start, const paVec2& end, const paVec2& centre, float radius);
};
