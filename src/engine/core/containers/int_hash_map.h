#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/int_hash.h"
#include "engine/core/malloc/heap.h"

// A table kept in an 840-byte buffer inside the object while it fits, and in
// a block of the "Global" heap once it outgrows it. 840 bytes are the 21
// slots of 40 bytes for 16 entries: the property table of a class bound to Lua
// fits, so the thousands of them never touch the heap.
class paSpillingHashTable {
 public:
  static constexpr size_t kInlineBytes = 840;

  constexpr paSpillingHashTable() = default;
  // The slots pointer may point into the object itself: the object stays
  // where it was made.
  paSpillingHashTable(const paSpillingHashTable&) = delete;
  paSpillingHashTable& operator=(const paSpillingHashTable&) = delete;
  ~paSpillingHashTable() { FreeTable(m_slots); }

  bool IsInline() const { return m_slots == m_inline; }

 protected:
  uint8_t* GetTable() { return m_slots; }
  const uint8_t* GetTable() const { return m_slots; }
  uint8_t* AcquireTable(size_t bytes) {
    return bytes <= kInlineBytes ? m_inline : static_cast<uint8_t*>(paAllocAligned(bytes, 16));
  }
  void SetTable(uint8_t* table) { m_slots = table; }
  void FreeTable(uint8_t* table) {
    if (table && table != m_inline) paHeap::Free(table);
  }

 private:
  uint8_t* m_slots = nullptr;
  alignas(16) uint8_t m_inline[kInlineBytes] = {};
};

// A map with 32-bit integer keys whose table starts inside the object.
// Record: slots, inline buffer, emptyKey, capacity, maxCount, count, growStep,
// slotSize.
class paIntHashMap : public paHashMap<paIntKeyTraits, paSpillingHashTable> {
 public:
  using paHashMap::paHashMap;

  // Empties the map and gives a heap table back; the next insertion starts
  // over in the inline buffer.
  void Clear() { FreeTableAndReset(); }
};
