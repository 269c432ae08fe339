#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"

// Key traits of the maps with 16-bit keys: a key is its own hash, so a key's
// home slot is the key modulo the capacity.
struct paShortKeyTraits {
  using Key = uint16_t;
  static uint32_t Hash(uint16_t key) { return key; }
  static bool Equal(uint16_t a, uint16_t b) { return a == b; }
};

// A map with 16-bit keys whose table is a block of the "Global" heap.
// Record: slots, emptyKey (uint16), capacity, maxCount, count, growStep,
// slotSize.
class paShortDict : public paHashMap<paShortKeyTraits, paHeapHashTable> {
 public:
  using paHashMap::paHashMap;

  void Clear() { FreeTableAndReset(); }
};
