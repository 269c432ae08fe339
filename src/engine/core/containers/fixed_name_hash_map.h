#pragma once

#include <cstdint>

#include "engine/core/fatal_error.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/name_key.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

// A slot of a map from names to dense indexes.
struct paNameIndexEntry {
  paString key;
  int32_t index;
};

static_assert(sizeof(paNameIndexEntry) == 16, "16-byte slots");

// A map keyed by interned strings whose table lies inside the object and
// never grows: room for MaxEntries slots of Entry (the paString key first),
// reserved at construction, spoken through its typed face. Taking an entry
// beyond MaxEntries stops the program; a table of 85 slots takes at most 64
// names.
// Record: table, emptyKey (null), capacity, maxCount, count, growStep (0),
// slotSize.
template <typename Entry, int32_t MaxEntries>
class paFixedNameHashMap
    : public paTypedMap<paNameKeyedMap<paInlineHashTable<paHashSlotCount(MaxEntries) * sizeof(Entry)>>, Entry> {
  using Base = paTypedMap<paNameKeyedMap<paInlineHashTable<paHashSlotCount(MaxEntries) * sizeof(Entry)>>, Entry>;

 public:
  static_assert(MaxEntries > 0, "a fixed map holds at least one entry");
  static_assert(sizeof(Entry) >= sizeof(paString), "a slot starts with its key");

  static constexpr int32_t kTableBytes = static_cast<int32_t>(paHashSlotCount(MaxEntries) * sizeof(Entry));

  paFixedNameHashMap() : Base(Base::kFixed) {
    if (!this->Reserve(MaxEntries)) paFatalStop();
  }
  // Copies would share the keys' references without holding their own.
  paFixedNameHashMap(const paFixedNameHashMap&) = delete;
  paFixedNameHashMap& operator=(const paFixedNameHashMap&) = delete;
  // Releases every key; capacity, maxCount and count 0.
  ~paFixedNameHashMap() { this->Destroy(); }

  // For a map of paNameIndexEntry slots: the index of `key`, given on first
  // use as the count at that time, so names get 0, 1, 2, ... in order of
  // first use and keep their index while the map lives.
  int32_t GetOrAddIndex(const paString& key) {
    bool added = false;
    Entry* entry = this->FindOrAdd(key, added);
    if (added) entry->index = this->GetCount() - 1;
    return entry->index;
  }
};
