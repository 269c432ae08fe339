#include "engine/core/math/hash_noise.h"

float paHashNoise(uint32_t n) {
  n ^= n << 17;
  const uint32_t h = (n * (n * n * 16127u + 514229u) - 771171059u) & 0x7fffffffu;
  return static_cast<float>(1.0 - static_cast<double>(h) * (1.0 / 1073741824.0));
}

float paHashNoise2D(uint32_t x, uint32_t y) { return paHashNoise(y * 57u + x); }

float paHashNoiseRanged(uint32_t n, float low, float high) {
  return low + (high - low) * (paHashNoise(n) + 1.0f) * 0.5f;
}
