#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/name_key.h"
#include "engine/core/text/string.h"
#include "engine/core/containers/vector.h"

// A slot of a name and a byte, and the pairs a byte map is filled from.
struct paNameByteEntry {
  paString key;
  uint8_t value;
};

static_assert(sizeof(paNameByteEntry) == 16, "16-byte slots");

// A map keyed by interned strings whose table is a block of the "Global"
// heap: the engine's registries by name. The first insertion into a new map
// reserves one entry (two slots), after which the entry limit doubles.
// Record: slots, emptyKey (null), capacity, maxCount, count, growStep,
// slotSize.
class paNameHashMap : public paNameKeyedMap<paHeapHashTable> {
 public:
  static constexpr int32_t kDefaultSlotSize = 16;

  // A map with static storage may pass grow step 0 and reserve its entries
  // from a static initialiser; being constant-initialised, it is in place
  // before any initialiser runs.
  constexpr explicit paNameHashMap(int32_t slotSize = kDefaultSlotSize, int32_t growStep = kDouble)
      : paNameKeyedMap(slotSize, growStep) {}
  // Releases every key and frees the table.
  ~paNameHashMap() { Destroy(); }

  // For slots of a key and a paVector<Element>: every used slot's vector
  // gives its elements and storage back (count and capacity 0, data null),
  // then every key is released (Clear).
  template <typename Element>
  void ClearVectorValues() {
    for (Iterator it = Iterate(); it.Next();) GetValue<paVector<Element>>(it.GetSlot())->Release();
    Clear();
  }

  // Empties a map of paNameByteEntry slots and fills it from `count` pairs
  // in order: a later pair overrides an earlier one with the same key.
  void InitFromBytePairs(const paNameByteEntry* pairs, int32_t count);
};

static_assert(sizeof(paNameHashMap) == 40, "slots, the empty key, then five int32 fields");
