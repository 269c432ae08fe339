#pragma once

#include <cstdint>

#include "engine/core/math/normal_random.h"
#include "engine/core/math/vec2.h"

// Independent normal distributions across a width and a depth. A sample's x
// follows the depth and its y the width.
struct CNormalRandom2 {
  CNormalRandom m_width;
  CNormalRandom m_depth;
};

struct paNormalRandom2 {
  // Four draws: the width's angle and radius, then the depth's; the last draw
  // becomes the state.
  static paVec2& Next(paVec2& out, const CNormalRandom2& distributions, int32_t& state);

  // The depth density at p.x times the width density at p.y.
  static float Pdf(const CNormalRandom2& distributions, const paVec2& p);
};
