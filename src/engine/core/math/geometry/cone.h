#pragma once

#include "engine/core/math/vec3.h"

// A one-sided cone in space: the points on the axis side of the vertex whose
// direction from the vertex lies within the half-angle of the axis. The axis
// is expected to be unit length; nothing normalises it. Plain value, 48 bytes.
struct alignas(16) paCone {
  paVec3 m_vertex;
  paVec3 m_axis;
  float m_cosfAngle = 0.0f;  // cosine of the half-angle
};

static_assert(sizeof(paCone) == 48 && alignof(paCone) == 16);
