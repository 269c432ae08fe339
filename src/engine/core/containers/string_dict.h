#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

// A slot of a string dictionary, and the pairs one is filled from.
struct paStringPair {
  paString key;
  paString value;
};

static_assert(sizeof(paStringPair) == 16, "16-byte slots");

// A name-keyed map whose values are strings too. It holds a reference on
// every key and every value, and gives both back when cleared or destroyed.
class paStringDict : public paTypedMap<paNameHashMap, paStringPair> {
 public:
  constexpr paStringDict() = default;
  ~paStringDict() { Clear(); }

  // Releases every value string, then every key; the table stays.
  void Clear();

  // Empties the dictionary and fills it from `count` pairs in order: a later
  // pair overrides an earlier one with the same key.
  void InitFromList(const paStringPair* pairs, int32_t count);
};
