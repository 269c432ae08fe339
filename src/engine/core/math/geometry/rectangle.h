#pragma once

#include "engine/core/math/vec2.h"

// An axis-aligned rectangle on the ground plane, from its lower corner to its
// upper one. Plain value, 16 bytes; zero unless given.
struct CRectangle {
  paVec2 m_min;
  paVec2 m_max;
};

static_assert(sizeof(CRectangle) == 16 && alignof(CRectangle) == 4);
