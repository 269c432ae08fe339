#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/luabind/lua_class_record.h"

struct lua_State;

// A set of interned strings with a fixed capacity, for scripts:
//   local l = CStringList(8); l:add("a"); l:contains("a") --> true
// Members are the keys of a name-keyed map that never grows by itself; its
// capacity is set by the constructor and by "reserve". Adding a new member to
// a full list, or reserving less room than the members take, raises a Lua
// error instead of overrunning the table.
class paStringList {
 public:
  using Map = paTypedMap<paNameHashMap, paNameByteEntry>;

  paStringList() : m_map(Map::kFixed) {}

  // Sets the capacity to `n`: for n > 0 the members move into a table of
  // room for n. False when n is below the member count or no table can be
  // had; the list is then unchanged.
  bool Reserve(int32_t n) { return m_map.Reserve(n); }
  // False when `s` is new and the list is full.
  bool Add(const paString& s);
  void Remove(const paString& s);
  bool Contains(const paString& s) const { return m_map.Find(s) != nullptr; }
  void Clear() { m_map.Clear(); }

  int32_t GetCount() const { return m_map.GetCount(); }
  int32_t GetCapacity() const { return m_map.GetMaxCount(); }
  const Map& GetMap() const { return m_map; }

 private:
  Map m_map;
};

namespace paLua {

paLuaClassRecord* GetStringListRecord();

// Registers "CStringList" in the namespace table on the stack top (the
// binding list runs it at start).
void RegisterStringList(lua_State* state);

}  // namespace paLua
