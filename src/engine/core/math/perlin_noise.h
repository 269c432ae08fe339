#pragma once

// Three-dimensional gradient noise: the improved Perlin noise (the 2002
// reference algorithm with its permutation table) in single precision. The
// result lies roughly in [-1, 1] and is 0 at every integer lattice point.
// Pure; any input is accepted (non-finite inputs give non-finite results).
float paPerlinNoise3(float x, float y, float z);
