#pragma once

#include <cstdint>

#include "engine/core/fatal_error.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/int_hash.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/name_hash.h"

// A map with 32-bit integer keys whose table lies inside the object and never
// grows: room for MaxEntries slots of Entry, reserved at construction. Taking
// an entry beyond MaxEntries stops the program. Entry is the whole slot, the
// int32 key first; the map speaks it through its typed face (Find,
// FindOrAdd, Remove, ForEach).
// Record: table, emptyKey, capacity, maxCount, count, growStep (0), slotSize.
template <typename Entry, int32_t MaxEntries>
class paFixedIntHashMap
    : public paTypedMap<paHashMap<paIntKeyTraits, paInlineHashTable<paHashSlotCount(MaxEntries) * sizeof(Entry)>>,
                        Entry> {
  using Base = paTypedMap<paHashMap<paIntKeyTraits, paInlineHashTable<paHashSlotCount(MaxEntries) * sizeof(Entry)>>,
                          Entry>;

 public:
  static_assert(MaxEntries > 0, "a fixed map holds at least one entry");
  static_assert(sizeof(Entry) >= sizeof(int32_t), "a slot starts with its key");

  static constexpr int32_t kTableBytes = static_cast<int32_t>(paHashSlotCount(MaxEntries) * sizeof(Entry));

  explicit paFixedIntHashMap(int32_t emptyKey) : Base(emptyKey, Base::kFixed) {
    if (!this->Reserve(MaxEntries)) paFatalStop();
  }

  // Every used key becomes the empty key; count 0.
  void Clear() { this->ResetKeys(); }

  // For slots of a key and a record pointer: the stored pointer, or null.
  template <typename Record = void>
  Record* FindRecord(int32_t key) {
    Record** record = this->template FindValue<Record*>(key);
    return record ? *record : nullptr;
  }
  // The same, keyed by the lower-case FNV-1a hash of a name.
  template <typename Record = void>
  Record* FindRecordByName(const char* name) {
    return FindRecord<Record>(static_cast<int32_t>(paFnvHashStringLower(name)));
  }
};
