#pragma once

#include <cstdint>

// The hash of a 32-bit integer key: one Park-Miller step (16807 * lo -
// 2836 * hi, with hi and lo the quotient and remainder of x by 127773) of
// x = key XOR 0xDEADBEEF. The result wraps modulo 2^32 and, unlike the
// random-number generator, gets no correction when it is not positive: home
// slots depend on this exact value.
constexpr uint32_t paHashInt(int32_t key) {
  const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(key) ^ 0xDEADBEEFu);
  const int32_t hi = x / 127773;
  const int32_t lo = x % 127773;
  return static_cast<uint32_t>(int64_t{16807} * lo - int64_t{2836} * hi);
}

// Key traits of the maps with 32-bit integer keys.
struct paIntKeyTraits {
  using Key = int32_t;
  static uint32_t Hash(int32_t key) { return paHashInt(key); }
  static bool Equal(int32_t a, int32_t b) { return a == b; }
};
