#pragma once

#include <cstdint>

// A packed string table, little-endian: count (u32); count FNV-1a hashes
// (u32, paFnvHashString of each string); count offsets (u16, from the table's
// start); the zero-terminated strings. The producer owns the bytes and vouches
// for the offsets; readers check indexes against the count.
class paStringTableU16 {
 public:
  static uint32_t GetCount(const void* table);
  // The string at `index`, which must lie in 0 to count - 1.
  static const char* Get(const void* table, uint32_t index);
  // The first index whose stored hash equals the text's, or -1.
  static int32_t Find(const void* table, const char* text);
};
