#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/int_hash.h"

// A map with 32-bit integer keys whose table is a block of the "Global" heap.
// Record: slots, emptyKey, capacity, maxCount, count, growStep, slotSize.
class paDict : public paHashMap<paIntKeyTraits, paHeapHashTable> {
 public:
  using paHashMap::paHashMap;

  // Empties the map and gives its table back: count, capacity and maxCount 0.
  void Clear() { FreeTableAndReset(); }

  // For slots of a key and a holder (paLuaInstanceHandle): every used slot's
  // holder lets go of its object, then every used key becomes the empty key
  // and the count 0. The table stays.
  void ClearRefPtrs();

  // For slots of a key and a paString: every used slot's string is released,
  // then every used key becomes the empty key and the count 0. The table
  // stays.
  void ReleaseStringValues();
};

static_assert(sizeof(paDict) == 32, "slots, then six int32 fields");
