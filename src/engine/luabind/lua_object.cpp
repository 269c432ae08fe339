// Pushing engine objects: owned and value objects inside userdata, and
// references to engine-owned objects kept unique through the live-object
// table.

#include "engine/luabind/lua_object.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_vtable_map.h"

namespace {

constexpr const char* kNoSlotText = "ERROR STRING, CHECK TTY";

// Free slots of the live-object table, taken from the top.
uint16_t s_objectSlots[paLua::kLiveObjectSlots];
int32_t s_objectSlotTop = 0;

// The live-object map is keyed by the whole (object, record) pair. Folding
// the pair into one 64-bit word, as the hash does, loses the object's high
// half: two objects 4 GiB apart would share a key, and each push of one
// would evict the other's entry, so a single object could come back as
// several userdata.
struct LiveKey {
  void* object;
  paLuaClassRecord* record;
};

struct LiveKeyTraits {
  using Key = LiveKey;
  // ((low word) >> 2) XOR (high word byte-swapped) of record XOR (object << 32).
  static uint32_t Hash(const LiveKey& key) {
    const uint64_t folded =
        reinterpret_cast<uintptr_t>(key.record) ^ (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.object)) << 32);
    const uint32_t low = static_cast<uint32_t>(folded);
    const uint32_t high = static_cast<uint32_t>(folded >> 32);
    return (low >> 2) ^ __builtin_bswap32(high);
  }
  static bool Equal(const LiveKey& a, const LiveKey& b) { return a.object == b.object && a.record == b.record; }
};

struct LiveEntry {
  LiveKey key;
  void* payload;  // the reference userdata's payload
  uint16_t slot;  // its slot in the live-object table
};

class LiveObjectMap : public paTypedMap<paHashMap<LiveKeyTraits, paHeapHashTable>, LiveEntry> {
 public:
  constexpr LiveObjectMap() : paTypedMap(LiveKey{nullptr, nullptr}, kFixed) {}

  void Reset() {
    if (GetCapacity() == 0) {
      if (!Reserve(paLua::kLiveObjectSlots)) paFatalStop();
    } else {
      ResetKeys();
    }
  }
};

constinit LiveObjectMap s_liveObjects;

void ReleaseObjectSlot(uint16_t slot) {
  if (s_objectSlotTop <= 0) paFatalStop();
  s_objectSlots[--s_objectSlotTop] = slot;
}

// Sets the metatable of the userdata on the stack top: the table at
// `metatableIndex` when above 0, else the record's class table.
void SetObjectMetatable(lua_State* state, paLuaClassRecord* record, int metatableIndex) {
  if (metatableIndex > 0) {
    lua_pushvalue(state, metatableIndex);
  } else {
    paLua::PushClassTable(record, state);
  }
  if (lua_istable(state, -1)) {
    lua_setmetatable(state, -2);
  } else {
    lua_pop(state, 1);
  }
}

void* NewInlineObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex, uintptr_t owned) {
  const int32_t alignment = record->m_alignment > 8 ? record->m_alignment : 8;
  // The payload is 8-aligned; the storage needs at most alignment - 8 bytes
  // of padding after the two header words.
  const size_t bytes = sizeof(paLuaObjectHeader) + static_cast<size_t>(size > 0 ? size : 0) +
                       static_cast<size_t>(alignment - 8);
  void* payload = lua_newuserdata(state, bytes);
  if ((reinterpret_cast<uintptr_t>(payload) & 7) != 0) paFatalStop();
  void* storage = paLua::detail::GetInlineStorage(payload, alignment);
  paLuaObjectHeader* header = static_cast<paLuaObjectHeader*>(payload);
  header->m_object = storage;
  header->m_taggedRecord = reinterpret_cast<uintptr_t>(record) | owned;
  SetObjectMetatable(state, record, metatableIndex);
  return storage;
}

}  // namespace

bool paLua::detail::HasFreeObjectSlot() { return s_objectSlotTop < paLua::kLiveObjectSlots; }

void paLua::detail::ResetObjectSlots() {
  for (int32_t i = 0; i < kLiveObjectSlots; ++i) s_objectSlots[i] = static_cast<uint16_t>(i);
  s_objectSlotTop = 0;
  s_liveObjects.Reset();
  // Everything kept per state starts over with the next one.
  ResetClassInfoKey();
  paLuaBindingList::ResetRunFlags();
}

void* paLua::detail::GetInlineStorage(void* payload, int32_t alignment) {
  const uintptr_t a = static_cast<uintptr_t>(alignment > 8 ? alignment : 8);
  const uintptr_t first = reinterpret_cast<uintptr_t>(payload) + sizeof(paLuaObjectHeader);
  return reinterpret_cast<void*>((first + a - 1) & ~(a - 1));
}

int paLua::PushObject(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  if (record->m_vtable) {
    const void* vtable = paLuaGetVtable(object);
    if (vtable != record->m_vtable) record = paLuaVtableMap::Find(vtable);
  }

  const int32_t liveTable = GetRegistryTables().liveObjects;
  if (liveTable < 0) paFatalStop();
  const LiveKey key{object, record};
  if (LiveEntry* entry = s_liveObjects.Find(key)) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, liveTable);
    lua_rawgeti(state, -1, entry->slot + 1);
    const paLuaObjectHeader* header = static_cast<const paLuaObjectHeader*>(lua_touserdata(state, -1));
    if (lua_type(state, -1) == LUA_TUSERDATA && header == entry->payload && header->m_object == object &&
        header->m_taggedRecord == reinterpret_cast<uintptr_t>(record)) {
      lua_remove(state, -2);
      return 1;
    }
    lua_pop(state, 2);
    // Its userdata was collected and its "__gc" has not run yet.
    ReleaseObjectSlot(entry->slot);
    s_liveObjects.RemoveEntry(entry);
  }

  if (!paLua::detail::HasFreeObjectSlot()) {
    detail::RunFullGc(state);
    if (!paLua::detail::HasFreeObjectSlot()) {
      lua_pushstring(state, kNoSlotText);
      return 1;
    }
  }

  NewReferenceUserdata(state, object, record, 0);
  const uint16_t slot = s_objectSlots[s_objectSlotTop++];
  lua_rawgeti(state, LUA_REGISTRYINDEX, liveTable);
  lua_pushvalue(state, -2);
  lua_rawseti(state, -2, slot + 1);
  lua_pop(state, 1);

  LiveEntry* entry = s_liveObjects.FindOrAdd(key);
  entry->payload = lua_touserdata(state, -1);
  entry->slot = slot;
  return 1;
}

bool paLua::PushLiveObject(lua_State* state, paLuaClassRecord* record, void* object) {
  const int32_t liveTable = GetRegistryTables().liveObjects;
  if (!object || liveTable < 0) return false;
  if (record->m_vtable) {
    const void* vtable = paLuaGetVtable(object);
    if (vtable != record->m_vtable) record = paLuaVtableMap::Find(vtable);
  }
  LiveEntry* entry = s_liveObjects.Find(LiveKey{object, record});
  if (!entry) return false;
  lua_rawgeti(state, LUA_REGISTRYINDEX, liveTable);
  lua_rawgeti(state, -1, entry->slot + 1);
  lua_remove(state, -2);
  if (lua_touserdata(state, -1) == entry->payload) return true;
  lua_pop(state, 1);
  return false;
}

void* paLua::NewOwnedObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return NewInlineObject(state, record, size, metatableIndex, paLuaObjectHeader::kOwnedBit);
}

void* paLua::NewValueObject(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return NewInlineObject(state, record, size, metatableIndex, 0);
}

void paLua::NewReferenceUserdata(lua_State* state, void* object, paLuaClassRecord* record, int metatableIndex) {
  paLuaObjectHeader* header = static_cast<paLuaObjectHeader*>(lua_newuserdata(state, sizeof(paLuaObjectHeader)));
  header->m_object = object;
  header->m_taggedRecord = reinterpret_cast<uintptr_t>(record);
  SetObjectMetatable(state, record, metatableIndex);
}

void* paLua::NewHeapObject(lua_State* state, int size, paLuaClassRecord* record, int metatableIndex) {
  const size_t alignment = record->m_alignment > 0 ? static_cast<size_t>(record->m_alignment) : 0;
  void* storage = paAllocAligned(static_cast<size_t>(size > 0 ? size : 1), alignment);
  if (!storage) luaL_error(state, "not enough memory");
  NewReferenceUserdata(state, storage, record, metatableIndex);
  return storage;
}

int paLua::PushEnumValue(lua_State* state, paLuaClassRecord* enumRecord, int32_t value) {
  PushClassTable(enumRecord, state);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_pushnil(state);
    return 1;
  }
  lua_rawgeti(state, -1, value);
  lua_remove(state, -2);
  return 1;
}

int paLuaClassRecord::pushRef(lua_State* state, paLuaClassRecord* record, void* object) {
  return paLua::PushObject(state, record, object);
}

int paLuaClassRecord::gc(lua_State* state) {
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (!header) return 0;
  paLuaClassRecord* record = header->GetRecord();
  void* object = header->m_object;
  if (!object) return 0;

  // Forget the live reference when the map still gives this userdata.
  if (LiveEntry* entry = s_liveObjects.Find(LiveKey{object, record})) {
    if (entry->payload == header) {
      ReleaseObjectSlot(entry->slot);
      s_liveObjects.RemoveEntry(entry);
    }
  }
  if (header->IsOwned() && record->m_destroy) {
    // Cleared first: a script can reach "__gc" through the class table and
    // call it again, which must not destroy the object twice.
    header->m_object = nullptr;
    record->m_destroy(record, object);
  }
  return 0;
}

void* paLua::GetValue48ByCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, 48);
  return object;
}

int paLua::PushValue48ByCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  memcpy(paLua::NewValueObject(state, record, 48, 0), object, 48);
  return 1;
}

int32_t paLua::GetFreeObjectSlotCount() { return kLiveObjectSlots - s_objectSlotTop; }
