#include "engine/luabind/lua_vtable_map.h"

#include "engine/core/containers/dict64.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/fatal_error.h"

namespace {

struct VtableEntry {
  uint64_t m_vtable;
  paLuaClassRecord* m_record;
};

class VtableMap
    : public paTypedMap<paHashMap<paKey64Traits, paInlineHashTable<paHashSlotCount(paLuaVtableMap::kCapacity) * 16>>,
                        VtableEntry> {
 public:
  constexpr VtableMap() : paTypedMap(~uint64_t{0}, kFixed) {}
  void EnsureReserved() {
    if (GetCapacity() == 0 && !Reserve(paLuaVtableMap::kCapacity)) paFatalStop();
  }
};

constinit VtableMap s_vtables;

}  // namespace

void paLuaVtableMap::Set(const void* vtable, paLuaClassRecord* record) {
  s_vtables.EnsureReserved();
  s_vtables.FindOrAdd(reinterpret_cast<uintptr_t>(vtable))->m_record = record;
}

paLuaClassRecord* paLuaVtableMap::TryFind(const void* vtable) {
  if (s_vtables.GetCapacity() == 0) return nullptr;
  const VtableEntry* entry = s_vtables.Find(reinterpret_cast<uintptr_t>(vtable));
  return entry ? entry->m_record : nullptr;
}

paLuaClassRecord* paLuaVtableMap::Find(const void* vtable) {
  paLuaClassRecord* record = TryFind(vtable);
  if (!record) paFatalStop();
  return record;
}
