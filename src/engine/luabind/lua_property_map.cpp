#include "engine/luabind/lua_property_map.h"

#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/text/name_hash.h"

static_assert(sizeof(paLuaPropertyMap::Entry) == 40, "a property entry is a key and a 32-byte info");
static_assert(offsetof(paLuaPropertyMap::Entry, m_info) == 8, "the info follows the key at its alignment");

paLuaPropertyInfo* paLuaPropertyMap::GetOrAdd(uint32_t nameHash) {
  const int32_t key = static_cast<int32_t>(nameHash);
  // The free-slot key cannot be stored: the entry would read as free.
  if (key == kEmptyKey) paFatalStop();
  if (GetCapacity() == 0 && !Reserve(kReservedEntries)) paFatalStop();
  bool found = false;
  const int32_t slot = FindOrInsert(key, found);
  paLuaPropertyInfo* info = GetValue<paLuaPropertyInfo>(slot);
  if (found) {
    *info = paLuaPropertyInfo();
  } else {
    SetKey(slot, key);
    new (info) paLuaPropertyInfo();
  }
  return info;
}

paLuaPropertyInfo* paLuaPropertyMap::GetOrAdd(const char* name) {
  paLuaPropertyInfo* info = GetOrAdd(paFnvHashString(name));
  info->m_name = paString::FromCString(name);
  return info;
}

paLuaPropertyInfo* paLuaPropertyMap::Find(uint32_t nameHash) {
  if (GetCapacity() == 0) return nullptr;
  return FindValue<paLuaPropertyInfo>(static_cast<int32_t>(nameHash));
}

void paLuaPropertyMap::Clear() {
  Iterator it = Iterate();
  while (it.Next()) it.Get<Entry>()->m_info.~paLuaPropertyInfo();
  paIntHashMap::Clear();
}
