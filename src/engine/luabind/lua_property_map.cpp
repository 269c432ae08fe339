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
  bool added = false;
  paLuaPropertyInfo* info = &FindOrAdd(key, added)->m_info;
  if (added) {
    new (info) paLuaPropertyInfo();
  } else {
    *info = paLuaPropertyInfo();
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
  Entry* entry = paTypedMap::Find(static_cast<int32_t>(nameHash));
  return entry ? &entry->m_info : nullptr;
}

void paLuaPropertyMap::Clear() {
  paTypedMap::ForEach([](Entry& entry) { entry.m_info.~paLuaPropertyInfo(); });
  paIntHashMap::Clear();
}
