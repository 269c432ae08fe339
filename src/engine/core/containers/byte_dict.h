#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"

// Key traits of the maps with 8-bit keys: a key is its own hash.
struct paByteKeyTraits {
  using Key = uint8_t;
  static uint32_t Hash(uint8_t key) { return key; }
  static bool Equal(uint8_t a, uint8_t b) { return a == b; }
};

// A map with 8-bit keys whose table is a block of the "Global" heap.
// Record: slots, emptyKey (uint8), capacity, maxCount, count, growStep,
// slotSize.
class paByteDict : public paHashMap<paByteKeyTraits, paHeapHashTable> {
 public:
  using paHashMap::paHashMap;

  void Clear() { FreeTableAndReset(); }
};
