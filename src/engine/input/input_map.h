#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_name_hash_map.h"
#include "engine/core/text/string.h"

struct lua_State;

// A channel id in a map: the low 31 bits are the channel number of the
// map's device kind; the top bit marks the inverted direction (the channel's
// value is negated wherever the binding is evaluated, so a stick pushed
// left can drive an action).
inline constexpr uint32_t kInputChannelInverted = 0x80000000u;
inline constexpr uint32_t kInputChannelNumberMask = 0x7fffffffu;

// One slot of a binding: a list of room 1 holding 0 or 1 channel id. Laid
// out as 20 bytes (two words the input code does not use): the map record's
// size is part of the table's fixed storage.
struct paInputSlot {
  int32_t count;
  int32_t capacity;
  uint32_t channelId;
  uint32_t unused[2];
};
static_assert(sizeof(paInputSlot) == 20, "20-byte slots");

// One action's binding: two alternative slots; the action is active on a
// device when either slot is.
struct paInputBinding {
  paInputSlot slots[2];
};
static_assert(sizeof(paInputBinding) == 40, "two 20-byte slots");

class paInputMapTable;

// An input map record: a binding per action id. The lookups over the input
// maps and the per-kind action tables are its statics.
struct paInputMap {
  static constexpr int32_t kBindingCount = 512;
  // The game's actions use ids 0 to 57; a read of a map clears those.
  static constexpr int32_t kGameActionCount = 58;

  paInputBinding bindings[kBindingCount];

  // The control index of the named action in the kind's action table, or -1
  // (also for a kind outside 0 to 3). A name and another handle interned
  // from the same text answer alike.
  static int32_t FindActionId(uint8_t deviceKind, const paString& name);
  // The input map stored under the name (the same interned string or the
  // same text), or null. The record lies inside the table and does not move
  // while the table lives.
  static paInputMap* FindByName(const paString& name);
  // Reads one map from a script: the name at `keyIndex`, its bindings table
  // at `valueIndex` ({[actionId] = channel | {channel, channel} | {{channel}, ...}}).
  // A new name takes a table slot with every binding empty; any read then
  // empties the game's actions (0-57) before storing the table's bindings,
  // so ids above 57 keep what an earlier read stored. Lua errors: a name
  // that is not a string, an action id that is not an integer within 0-511,
  // a channel that is not a number (the map keeps the bindings stored before
  // the error), and an eighth name (the table holds seven).
  static void ReadFromLua(lua_State* state, int keyIndex, int valueIndex);
  // ReadFromLua for every pair of the table at `index` ({mapName = bindings}),
  // in pairs order (a "__pairs" metamethod is honoured).
  static void ReadAllFromLua(lua_State* state, int index);
  // The native form of the insertion: the map of the name, added with every
  // binding empty when new. A full table stops the program.
  static paInputMap& FindOrAdd(const paString& name);
  // Empties the record of every used slot (bindings last to first, the
  // count of both slots 0), releases every used key and sets the count to 0.
  static void Destroy(paInputMapTable& table);

  // Both slots empty (count 0, room 1).
  static paInputBinding EmptyBinding();
};
static_assert(sizeof(paInputMap) == 20480, "512 bindings of 40 bytes");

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
