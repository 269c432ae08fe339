#pragma once

#include <cstdint>

// A normal distribution. Samples come from the caller's paRandom state, so a
// run replays from its seed.
struct CNormalRandom {
  float m_mean = 0.0f;
  float m_sigma = 0.0f;
};

struct paNormalRandom {
  // The cosine half of one Box-Muller pair: a standard normal value from the
  // angle draw and the radius draw. 1 - u is kept at or above FLT_EPSILON
  // before the logarithm, so the largest draw stays finite (about 5.64).
  static float StandardFromDraws(int32_t angleDraw, int32_t radiusDraw);

  // Two draws (angle, then radius); the second becomes the state.
  static float Next(const CNormalRandom& distribution, int32_t& state);

  // The density at x. A sigma of 0 has no density (the result is not finite).
  static float Pdf(const CNormalRandom& distribution, float x);
};
