#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/typed_map.h"

// FNV-1a over the eight bytes of a 64-bit value, least significant first,
// each taken unsigned (unlike the name hashes, which take bytes signed).
constexpr uint32_t paHashU64(uint64_t value) {
  uint32_t hash = 0x811C9DC5u;
  for (int i = 0; i < 8; ++i) hash = (hash ^ static_cast<uint32_t>((value >> (8 * i)) & 0xFF)) * 16777619u;
  return hash;
}

// Key traits of the maps with 64-bit keys (pointers among them).
struct paKey64Traits {
  using Key = uint64_t;
  static uint32_t Hash(uint64_t key) { return paHashU64(key); }
  static bool Equal(uint64_t a, uint64_t b) { return a == b; }
};

// A map with 64-bit keys whose table is a block of the "Global" heap.
// Record: slots, emptyKey (64-bit), capacity, maxCount, count, growStep,
// slotSize.
class paDict64 : public paHashMap<paKey64Traits, paHeapHashTable> {
 public:
  using paHashMap::paHashMap;

  int32_t FindKey(uint64_t key) const { return Find(key); }
  // Empties the map and gives its table back.
  void Destroy() { FreeTableAndReset(); }
};

// One slot of a paFixedDict64: the key and an 8-byte value.
struct paFixedDict64Entry {
  uint64_t key;
  uint64_t value;
};

// A map with 64-bit keys in a table inside the object: 85 slots of 16 bytes
// (a key and an 8-byte value) for 64 entries, empty key all bits set, never
// growing.
class paFixedDict64 : public paTypedMap<paHashMap<paKey64Traits, paInlineHashTable<1360>>, paFixedDict64Entry> {
 public:
  static constexpr int32_t kMaxEntries = 64;
  static constexpr uint64_t kEmptyKey = ~uint64_t{0};

  paFixedDict64();

  // Every used key becomes the empty key; count 0.
  void Clear() { ResetKeys(); }
};

static_assert(paFixedDict64::kSlotSize == 16 &&
                  paHashSlotCount(paFixedDict64::kMaxEntries) * paFixedDict64::kSlotSize == 1360,
              "85 slots of 16 bytes");

static_assert(sizeof(paDict64) == 40, "slots, a 64-bit empty key, then five int32 fields");
