#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

// The engine's random generator. Its whole state is one 32-bit integer that
// can be read, stored and re-seeded, so gameplay that draws from it replays
// exactly from a saved seed. The C library's generator is never used.
//
// A step is a 64-bit linear congruential update whose bits 2 to 32 become
// both the new state and the draw (0 to 2^31 - 1). Every draw of every random
// helper takes exactly one step, which keeps sequences comparable across
// helpers.
struct paRandom {
  static constexpr uint64_t kMultiplier = 0x5851F42D4C957F2Dull;  // 6364136223846793005
  static constexpr uint64_t kIncrement = 0x14057B7EF767814Full;   // 1442695040888963407
  // The double nearest 1 / (2^31 - 1): the largest draw maps to exactly 1.
  static constexpr double kUnitScale = 4.656612875245797e-10;
  static constexpr int32_t kMaxDraw = 0x7FFFFFFF;

  // Replaces the state by the next draw and returns it. The state may hold any
  // 32-bit value on entry (it is sign-extended).
  static int32_t Next(int32_t& state) {
    const uint64_t product = static_cast<uint64_t>(static_cast<int64_t>(state)) * kMultiplier + kIncrement;
    state = static_cast<int32_t>((product >> 2) & 0x7FFFFFFFu);
    return state;
  }

  // The unit float of a draw, in [0, 1]: computed in double, then rounded.
  static float ToUnitFloat(int32_t draw) { return static_cast<float>(static_cast<double>(draw) * kUnitScale); }

  // One step, as a unit float.
  static float NextFloat(int32_t& state) { return ToUnitFloat(Next(state)); }

  // One step, as a chance: u > 0.5.
  static bool NextBool(int32_t& state) { return NextFloat(state) > 0.5f; }

  // One step: the low 23 bits of the draw, a seed a float can carry exactly.
  static int32_t NextAsSeed(int32_t& state) { return Next(state) & 0x7FFFFF; }

  // One step, a die of n faces: 1 + draw mod n, or 1 when n <= 0.
  static int32_t NextOneTo(int32_t& state, int32_t n);

  // One step, a value from lo to hi: n = hi - lo + 1 (wrapping), then
  // lo + draw mod n when n > 0, else lo (so hi below lo gives lo).
  static int32_t NextBetween(int32_t& state, int32_t lo, int32_t hi);

  // One step, the older range form: n = hi - lo + 1 (wrapping), then
  // lo + the truncating remainder of the draw by n, or lo when n is 0. Unlike
  // NextBetween a negative n is used as it is, so for hi below lo the result
  // lies from lo to lo + |n| - 1. Kept because replays depend on it.
  static int32_t NextIntegerRange(int32_t& state, int32_t lo, int32_t hi);

  // One step: lo + (hi - lo) * u, in single precision.
  static float NextFloatRange(int32_t& state, float lo, float hi);

  // One step, always taken: the draw mod n, or 0 when n <= 0.
  static int32_t NextIntBelow(int32_t& state, int32_t n);

  // One step: lo plus the fraction u of (hi - lo), converted through seconds
  // by the engine's one rounding rule.
  static paTime& NextTimeRange(int32_t& state, paTime& out, paTime lo, paTime hi);

  // A seed made from a time: the low 32 bits of its microseconds.
  static int32_t SeedFromTime(const paTime& time) { return static_cast<int32_t>(time.GetMicroseconds()); }

  // A seed made from a number: trunc(x * 2^23). A product outside the 32-bit
  // range (or NaN) gives INT32_MIN, the value the hardware conversion gives.
  static int32_t SeedFromFloat(float x);

  // The sum of `count` weights in the fixed order the weighted choice uses:
  // the first multiple of eight weights in two four-lane accumulators, then
  // the rest one by one. The order is part of the result's rounding.
  static float SumWeights(const float* weights, int32_t count);

  // One step, then the index of the first weight whose running sum reaches
  // u * total. All-zero weights choose index 0; when rounding leaves every
  // running sum short, the last index. -1 for no weights (the step is still
  // taken, so the sequence does not depend on the table being empty).
  static int32_t NextWeightedIndex(int32_t& state, const float* weights, int32_t count);
};

// A generator object: the state alone, for owners that keep one generator
// (the scripts' "Random" objects).
struct paRandomGenerator {
  int32_t m_state = 0;
};
