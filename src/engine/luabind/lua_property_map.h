#pragma once

#include <cstdint>

#include "engine/core/containers/int_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

struct lua_State;

// A native property's accessors. The setter reads the new value at
// `valueIndex`; the getter pushes the field's value and answers the count.
using paLuaPropertySetter = void (*)(lua_State* state, int valueIndex, void* field);
using paLuaPropertyGetter = int (*)(lua_State* state, void* field);

// One native property: its name, accessors and the byte offset of its field
// in the object (-1 when unset). Without a setter it is read-only.
struct paLuaPropertyInfo {
  paString m_name;
  paLuaPropertySetter m_setter = nullptr;
  paLuaPropertyGetter m_getter = nullptr;
  int32_t m_offset = -1;
};

// One slot of a property map: the name hash, then the property.
struct paLuaPropertyEntry {
  int32_t m_key;
  paLuaPropertyInfo m_info;
};

// The native properties of a class, keyed by the 32-bit FNV-1a hash of the
// property name (paFnvHashString). Two names with the same hash share one
// entry. Its 16 first entries fit in the map's inline buffer, so the map is
// usable from static records without touching the heap; it takes them on its
// first insertion.
class paLuaPropertyMap : public paTypedMap<paIntHashMap, paLuaPropertyEntry> {
 public:
  // Key 0 marks a free slot: a name whose hash is 0 cannot be entered.
  static constexpr int32_t kEmptyKey = 0;
  static constexpr int32_t kReservedEntries = 16;

  using Entry = paLuaPropertyEntry;

  constexpr paLuaPropertyMap() : paTypedMap(kEmptyKey, kDouble) {}
  paLuaPropertyMap(const paLuaPropertyMap&) = delete;
  paLuaPropertyMap& operator=(const paLuaPropertyMap&) = delete;
  ~paLuaPropertyMap() { Clear(); }

  // Finds or inserts the entry of `nameHash`. A new entry holds an empty
  // info; an existing one is reset to it (its name released). A hash equal
  // to the free-slot key stops the program.
  paLuaPropertyInfo* GetOrAdd(uint32_t nameHash);
  // Same, hashing the name and storing it interned.
  paLuaPropertyInfo* GetOrAdd(const char* name);

  // The property of `nameHash`, or null.
  paLuaPropertyInfo* Find(uint32_t nameHash);
  const paLuaPropertyInfo* Find(uint32_t nameHash) const { return const_cast<paLuaPropertyMap*>(this)->Find(nameHash); }

  // ForEach (the typed face's) visits the entries in table order.

  // Releases each entry's name, empties the map and frees its heap storage.
  void Clear();
};
