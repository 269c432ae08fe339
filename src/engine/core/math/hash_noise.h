#pragma once

#include <cstdint>

// Integer hash noise: a fixed polynomial hash of a 32-bit lattice number,
// mapped to a float in (−1, 1]. The same number always gives the same value,
// on every machine; arithmetic wraps modulo 2^32.

// 1 − h / 2^30 with h = (n'·(n'²·16127 + 514229) − 771171059) mod 2^31 and
// n' = n ^ (n << 17); the division is done in double precision, then rounded.
float paHashNoise(uint32_t n);
// The noise of the lattice point (x, y): paHashNoise(y·57 + x).
float paHashNoise2D(uint32_t x, uint32_t y);
// paHashNoise(n) mapped onto [low, high]: low + (high − low)·(noise + 1)/2.
float paHashNoiseRanged(uint32_t n, float low, float high);
