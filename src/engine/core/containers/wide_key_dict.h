#pragma once

#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/typed_map.h"

// A 20-byte composite key: two words, a 64-bit word, a word. The four bytes
// after it are padding and take no part in hashing or comparison.
struct paWideKey {
  int32_t a;
  int32_t b;
  uint64_t c;
  int32_t d;

  static constexpr int32_t kBytes = 20;
};

struct paWideKeyTraits {
  using Key = paWideKey;
  // FNV-1a over the key's 20 bytes in memory order, each taken unsigned.
  static uint32_t Hash(const paWideKey& key);
  static bool Equal(const paWideKey& x, const paWideKey& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
  }
};

// The value of a slot: whether a value was given, and the value.
struct paWideKeyValue {
  bool present;
  uint64_t value;
};

struct paWideKeyEntry {
  paWideKey key;
  paWideKeyValue value;
};

static_assert(sizeof(paWideKeyEntry) == 40, "40-byte slots");

// One block of a chain that fills a paWideKeyDict: the next block (null at
// the end) and an entry count, then that many 64-bit values (from byte 16)
// and that many 20-byte keys packed one after another.
struct paWideKeyBlock {
  const paWideKeyBlock* next;
  int32_t count;

  const uint64_t* GetValues() const;
  // The i-th key, read out of its packed bytes.
  paWideKey GetKey(int32_t index) const;
};

// A map with 20-byte keys whose table is a block of the "Global" heap, of
// 40-byte paWideKeyEntry slots.
// Record: slots, emptyKey (the key record), capacity, maxCount, count,
// growStep, slotSize.
class paWideKeyDict : public paTypedMap<paHashMap<paWideKeyTraits, paHeapHashTable>, paWideKeyEntry> {
 public:
  // A map with the given empty key and grow step.
  paWideKeyDict(const paWideKey& emptyKey, int32_t growStep) : paTypedMap(emptyKey, growStep) {}

  static uint32_t HashKey(const paWideKey& key) { return paWideKeyTraits::Hash(key); }

  // Every used key becomes the empty key; count 0; the table stays.
  void Clear() { ResetKeys(); }

  // Clears the map, then fills it from a chain of blocks in order: every key
  // gets {present, its value}, so a key met again keeps the later value.
  void AssignFromBlocks(const paWideKeyBlock* first);
};
