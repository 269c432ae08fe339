#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_name_hash_map.h"
#include "engine/core/text/string.h"

// One entry of an input map: two 20-byte halves. The input code owns what
// they hold; the table only clears the first word of each when it goes.
struct paInputMapEntry {
  struct Half {
    uint32_t m_first;
    uint8_t m_rest[16];
  };
  Half m_halves[2];
};
static_assert(sizeof(paInputMapEntry) == 40, "two 20-byte halves");

class paInputMapTable;

// An input map record: 512 entries. The lookups over the input maps and the
// per-kind action tables are its statics.
struct paInputMap {
  static constexpr int32_t kEntryCount = 512;

  paInputMapEntry m_entries[kEntryCount];

  // The control index of the named action in the kind's action table, or -1
  // (also for a kind outside 0 to 3). A name and another handle interned
  // from the same text answer alike.
  static int32_t FindActionId(uint8_t deviceKind, const paString& name);
  // The input map stored under the name, or null. The record lies inside the
  // table and does not move while the table lives.
  static paInputMap* FindInputMap(const paString& name);
  // Empties the record of every used slot (entries last to first, the first
  // word of both halves 0), releases every used key and sets the count to 0.
  static void Destroy(paInputMapTable& table);
};
static_assert(sizeof(paInputMap) == 20480, "512 entries of 40 bytes");

// A slot of the input-map table: the map's name, then its record.
struct paInputMapSlot {
  paString m_name;
  paInputMap m_map;
};
static_assert(sizeof(paInputMapSlot) == 20488, "20,488-byte slots");

// The input maps by name: 9 slots inside the object (184,392 bytes), room for
// 7 maps, never growing (an eighth map is the fatal stop).
class paInputMapTable : public paFixedNameHashMap<paInputMapSlot, 7> {
 public:
  paInputMapTable() = default;
  ~paInputMapTable() { Shutdown(); }

  // The record stored under the name, or null: the probe from the name's
  // stored hash, ended by a free slot, matching by record.
  paInputMap* FindMap(const paString& name);

  // The exit-time destruction: paInputMap::Destroy, then every key still
  // held is released and the table is dropped (capacity and maxCount 0).
  void Shutdown();
};
static_assert(paInputMapTable::kTableBytes == 184392, "9 inline slots");

// The input maps of the program: laid out, with 7 entries reserved, at
// start-up, and destroyed at exit.
extern paInputMapTable g_paInputMapTable;
