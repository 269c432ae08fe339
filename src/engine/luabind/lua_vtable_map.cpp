#include "engine/luabind/lua_vtable_map.h"

#include "engine/core/containers/dict64.h"
#include "engine/core/fatal_error.h"

namespace {

class VtableMap : public paHashMap<paKey64Traits, paInlineHashTable<paHashSlotCount(paLuaVtableMap::kCapacity) * 16>> {
 public:
  constexpr VtableMap() : paHashMap(~uint64_t{0}, kFixed, 16) {}
  void EnsureReserved() {
    if (GetCapacity() == 0 && !Reserve(paLuaVtableMap::kCapacity)) paFatalStop();
  }
};

constinit VtableMap s_vtables;

}  // namespace

void paLuaVtableMap::Set(const void* vtable, paLuaClassRecord* record) {
  s_vtables.EnsureReserved();
  const uint64_t key = reinterpret_cast<uintptr_t>(vtable);
  bool found = false;
  const int32_t slot = s_vtables.FindOrInsert(key, found);
  if (!found) s_vtables.SetKey(slot, key);
  *s_vtables.GetValue<paLuaClassRecord*>(slot) = record;
}

paLuaClassRecord* paLuaVtableMap::TryFind(const void* vtable) {
  if (s_vtables.GetCapacity() == 0) return nullptr;
  paLuaClassRecord** value = s_vtables.FindValue<paLuaClassRecord*>(reinterpret_cast<uintptr_t>(vtable));
  return value ? *value : nullptr;
}

paLuaClassRecord* paLuaVtableMap::Find(const void* vtable) {
  paLuaClassRecord* record = TryFind(vtable);
  if (!record) paFatalStop();
  return record;
}
