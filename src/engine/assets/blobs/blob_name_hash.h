#pragma once

#include <cstdint>

#include "engine/core/text/fixed_string.h"

// Blobs are found by a 64-bit hash of their logical name, and in the shipped
// layout their stored files are named after it. The hash is FNV-1a (offset
// basis 0xCBF29CE484222325, prime 0x100000001B3) over the name's bytes, each
// folded (A to Z to lower case, nothing else: '/' and '\' stay distinct) and
// sign-extended to 64 bits before the exclusive or. "abc" and "ABC" both
// hash to 0xE71FA2190541574B.

inline constexpr uint64_t kBlobHashOffsetBasis = 0xCBF29CE484222325ull;
inline constexpr uint64_t kBlobHashPrime = 0x100000001B3ull;

constexpr uint64_t paBlobNameHash(const char* name) {
  uint64_t hash = kBlobHashOffsetBasis;
  for (; *name; ++name) {
    const char folded = *name >= 'A' && *name <= 'Z' ? static_cast<char>(*name + 32) : *name;
    hash = (hash ^ static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(folded)))) * kBlobHashPrime;
  }
  return hash;
}

static_assert(paBlobNameHash("abc") == 0xE71FA2190541574Bull);
static_assert(paBlobNameHash("ABC") == paBlobNameHash("abc"));

// The stored file of a hashed blob, below the data root: two lower-case hex
// digits of the top byte, '/', then fourteen of the rest ("e7/1fa2190541574b"
// for "abc"). No extension.
using paBlobStoredName = paFixedStringOf<20>;
paBlobStoredName paBlobStoredFileName(uint64_t hash);
