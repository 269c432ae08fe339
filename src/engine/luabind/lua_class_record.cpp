#include "engine/luabind/lua_class_record.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/containers/dict64.h"
#include "engine/core/fatal_error.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_state.h"

static_assert(sizeof(paLuaPropertyMap::Entry) == 40, "a property entry is a key and a 32-byte info");
static_assert(offsetof(paLuaPropertyMap::Entry, m_info) == 8, "the info follows the key at its alignment");

// ---------------------------------------------------------------------------
// Property map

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

// ---------------------------------------------------------------------------
// Binding list

namespace {

constinit paLuaRegistrar s_registrars[paLuaBindingList::kCapacity] = {};
constinit uint8_t s_registrarRan[paLuaBindingList::kCapacity] = {};
constinit int32_t s_registrarCount = 0;
// The namespace table's stack index while RunAll runs, so that a registrar
// that runs its base's entry first hands it the same table.
int s_namespaceIndex = 0;

}  // namespace

int32_t paLuaBindingList::Add(paLuaRegistrar registrar) {
  if (s_registrarCount >= kCapacity) paFatalStop();
  s_registrars[s_registrarCount] = registrar;
  s_registrarRan[s_registrarCount] = 0;
  return s_registrarCount++;
}

void paLuaBindingList::RunEntry(lua_State* state, int32_t index) {
  if (index < 0 || index >= s_registrarCount) paFatalStop();
  if (s_registrarRan[index]) return;
  s_registrarRan[index] = 1;
  const int top = lua_gettop(state);
  if (s_namespaceIndex > 0 && s_namespaceIndex <= top) {
    lua_pushvalue(state, s_namespaceIndex);
  } else {
    lua_pushvalue(state, LUA_GLOBALSINDEX);
  }
  s_registrars[index](state);
  lua_settop(state, top);
}

void paLuaBindingList::RunAll(lua_State* state) {
  if (!lua_istable(state, -1)) lua_pushvalue(state, LUA_GLOBALSINDEX);
  // A registrar's Lua error unwinds through here; the guard puts the saved
  // index back on the way out.
  struct NamespaceScope {
    int saved;
    explicit NamespaceScope(int index) : saved(s_namespaceIndex) { s_namespaceIndex = index; }
    ~NamespaceScope() { s_namespaceIndex = saved; }
  } scope(lua_gettop(state));
  for (int32_t i = 0; i < s_registrarCount; ++i) RunEntry(state, i);
}

int32_t paLuaBindingList::GetCount() { return s_registrarCount; }

bool paLuaBindingList::HasRun(int32_t index) {
  return index >= 0 && index < s_registrarCount && s_registrarRan[index] != 0;
}

void paLuaBindingList::ResetRunFlags() { memset(s_registrarRan, 0, sizeof(s_registrarRan)); }

// ---------------------------------------------------------------------------
// Virtual-table map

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

// ---------------------------------------------------------------------------
// Shared pieces

namespace {

constinit int32_t s_classIdCounter = 0;
int s_classInfoKeyRef = LUA_NOREF;

constexpr const char* kNotAPropertyError = "attempt to set %s, which isn't a property";

// A record held in a Lua userdata lies at the first 16-byte boundary of its
// payload (the runtime only promises 8).
constexpr uintptr_t kRecordAlignment = alignof(paLuaClassRecord);

paLuaClassRecord* AlignRecord(void* payload) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(payload);
  return reinterpret_cast<paLuaClassRecord*>((address + kRecordAlignment - 1) & ~(kRecordAlignment - 1));
}

// The record a "__classinfo" value stands for: a light userdata is the record,
// a full userdata holds it.
paLuaClassRecord* RecordFromValue(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TLIGHTUSERDATA:
      return static_cast<paLuaClassRecord*>(lua_touserdata(state, index));
    case LUA_TUSERDATA:
      return AlignRecord(lua_touserdata(state, index));
    default:
      return nullptr;
  }
}

int AbsoluteIndex(lua_State* state, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// table[key] = the value on top (popped), raw.
void RawSetField(lua_State* state, int table, const char* key) {
  lua_pushstring(state, key);
  lua_insert(state, -2);
  lua_rawset(state, table);
}

void RawGetField(lua_State* state, int table, const char* key) {
  lua_pushstring(state, key);
  lua_rawget(state, table);
}

// Copies every raw pair of the table at `from` into the table at `to`; with
// `onlyMissing`, keys already in `to` keep their values.
void CopyPairs(lua_State* state, int from, int to, bool onlyMissing) {
  lua_pushnil(state);
  while (lua_next(state, from)) {
    if (onlyMissing) {
      lua_pushvalue(state, -2);
      lua_rawget(state, to);
      const bool present = !lua_isnil(state, -1);
      lua_pop(state, 1);
      if (present) {
        lua_pop(state, 1);
        continue;
      }
    }
    lua_pushvalue(state, -2);
    lua_insert(state, -2);
    lua_rawset(state, to);
  }
}

// Copies the raw pairs of from[field] into to[field] where both are tables.
void CopyFieldPairs(lua_State* state, int from, int to, const char* field, bool onlyMissing) {
  RawGetField(state, from, field);
  RawGetField(state, to, field);
  if (lua_istable(state, -2) && lua_istable(state, -1)) {
    CopyPairs(state, lua_gettop(state) - 1, lua_gettop(state), onlyMissing);
  }
  lua_pop(state, 2);
}

// Enters every native property of `source` into `record`, offsets moved by
// `offset`; an entry already there is reset first.
void CopyProperties(paLuaClassRecord* record, const paLuaClassRecord* source, int32_t offset) {
  paLuaPropertyMap::Iterator it = source->m_properties.Iterate();
  while (it.Next()) {
    const paLuaPropertyMap::Entry* entry = it.Get<paLuaPropertyMap::Entry>();
    paLuaPropertyInfo* info = record->m_properties.GetOrAdd(static_cast<uint32_t>(entry->m_key));
    info->m_name = entry->m_info.m_name;
    info->m_setter = entry->m_info.m_setter;
    info->m_getter = entry->m_info.m_getter;
    info->m_offset = offset + entry->m_info.m_offset;
  }
}

uint32_t HashKeyText(const char* text, size_t length) { return paFnvHashBytes(text, length); }

// The object header of `index` when it is a userdata whose metatable is the
// class table `classTable` (the common case of the metamethods), else the
// general check.
paLuaObjectHeader* HeaderOfClass(lua_State* state, int index, int classTable) {
  if (lua_type(state, index) != LUA_TUSERDATA) return nullptr;
  if (lua_getmetatable(state, index)) {
    const bool same = lua_rawequal(state, -1, classTable) != 0;
    lua_pop(state, 1);
    if (same) return static_cast<paLuaObjectHeader*>(lua_touserdata(state, index));
  }
  return paLua::ToObjectHeader(state, index);
}

// The object pointer of a header moved to the part of class `record`, or null.
void* CastHeader(const paLuaObjectHeader* header, const paLuaClassRecord* record) {
  char* object = static_cast<char*>(header->m_object);
  if (!object) return nullptr;
  const paLuaClassRecord* own = header->GetRecord();
  if (own == record) return object;
  const int32_t depth = own->m_depth < kLuaMaxAncestors ? own->m_depth : kLuaMaxAncestors - 1;
  for (int32_t i = 1; i <= depth; ++i) {
    if (own->m_ancestorIds[i] == record->m_classId) return object + own->m_ancestorOffsets[i];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Class-table functions

// "__index": class-table entry, native property, Lua getter, "__arrayget".
// Upvalues: the class table and the getter table.
int ReadClosure(lua_State* state) {
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) return 1;
  lua_settop(state, 2);

  // A number key becomes its text here, so the later steps see the text.
  size_t length = 0;
  const char* key = luaL_checklstring(state, 2, &length);
  if (paLuaObjectHeader* header = HeaderOfClass(state, 1, lua_upvalueindex(1))) {
    const paLuaPropertyInfo* info = header->GetRecord()->m_properties.Find(HashKeyText(key, length));
    if (info && info->m_getter) {
      char* object = static_cast<char*>(paLua::detail::GetLiveObject(state, header, 1));
      return info->m_getter(state, object + info->m_offset);
    }
  }

  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_call(state, 1, 1);
    return 1;
  }
  lua_pop(state, 1);

  RawGetField(state, lua_upvalueindex(1), "__arrayget");
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_call(state, 2, 1);
    return 1;
  }
  lua_pushnil(state);
  return 1;
}

// "__newindex": "__arrayset" for number keys, native setter, Lua setter, else
// an error. Upvalues: the class table and the setter table.
int WriteClosure(lua_State* state) {
  lua_settop(state, 3);
  if (lua_isnumber(state, 2)) {
    RawGetField(state, lua_upvalueindex(1), "__arrayset");
    if (!lua_isnil(state, -1)) {
      lua_pushvalue(state, 1);
      lua_pushvalue(state, 2);
      lua_pushvalue(state, 3);
      lua_call(state, 3, 0);
      return 0;
    }
    lua_pop(state, 1);
  }

  const int keyType = lua_type(state, 2);
  if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
    return luaL_error(state, kNotAPropertyError, luaL_typename(state, 2));
  }
  size_t length = 0;
  const char* key = lua_tolstring(state, 2, &length);
  if (paLuaObjectHeader* header = HeaderOfClass(state, 1, lua_upvalueindex(1))) {
    const paLuaPropertyInfo* info = header->GetRecord()->m_properties.Find(HashKeyText(key, length));
    if (info && info->m_setter) {
      char* object = static_cast<char*>(paLua::detail::GetLiveObject(state, header, 1));
      info->m_setter(state, 3, object + info->m_offset);
      return 0;
    }
  }

  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
  }
  return luaL_error(state, kNotAPropertyError, key);
}

// "__towatch": the debugger's text for an object. Upvalue: the class name.
int TowatchClosure(lua_State* state) {
  const char* name = lua_tostring(state, lua_upvalueindex(1));
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  const void* object = header ? header->m_object : nullptr;
  const void* payload = lua_touserdata(state, 1);
  char text[257];
  snprintf(text, sizeof(text), "%s[C] CI:%p UD:%p", name ? name : "", object, payload);
  lua_pushstring(state, text);
  return 1;
}

int ToLightUserData(lua_State* state) {
  const int top = lua_gettop(state);
  lua_pushlightuserdata(state, paLua::ToPointer(state, top > 0 ? top : 1));
  return 1;
}

// Whether the table obj[field] (read through obj) holds `key` (at keyIndex).
bool LuaTableHolds(lua_State* state, int object, const char* field, int keyIndex) {
  lua_getfield(state, object, field);
  bool holds = false;
  if (lua_istable(state, -1)) {
    lua_pushvalue(state, keyIndex);
    lua_rawget(state, -2);
    holds = !lua_isnil(state, -1);
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  return holds;
}

int HasProperty(lua_State* state) {
  lua_settop(state, 2);
  const paLuaClassRecord* record = paLua::detail::GetValueRecord(state, 1);
  if (!record) {
    lua_pushboolean(state, 0);
    lua_pushboolean(state, 0);
    return 2;
  }
  const int keyType = lua_type(state, 2);
  if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
    size_t length = 0;
    lua_pushvalue(state, 2);
    const char* key = lua_tolstring(state, -1, &length);
    const paLuaPropertyInfo* info = record->m_properties.Find(HashKeyText(key, length));
    lua_pop(state, 1);
    if (info) {
      lua_pushboolean(state, 1);
      lua_pushboolean(state, info->m_setter != nullptr);
      return 2;
    }
  }
  lua_pushboolean(state, LuaTableHolds(state, 1, "__propget", 2));
  lua_pushboolean(state, LuaTableHolds(state, 1, "__propset", 2));
  return 2;
}

// Sets result[key] = flag for every key of the table obj[field].
void MarkLuaTableKeys(lua_State* state, int object, const char* field, int result, bool flag) {
  lua_getfield(state, object, field);
  if (lua_istable(state, -1)) {
    const int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table)) {
      lua_pop(state, 1);
      lua_pushvalue(state, -1);
      lua_pushboolean(state, flag);
      lua_rawset(state, result);
    }
  }
  lua_pop(state, 1);
}

int GetPropNames(lua_State* state) {
  lua_settop(state, 1);
  const paLuaClassRecord* record = paLua::detail::GetValueRecord(state, 1);
  if (!record) {
    lua_pushnil(state);
    return 1;
  }
  lua_createtable(state, 0, record->m_properties.GetCount() + 16);
  const int result = lua_gettop(state);
  record->m_properties.ForEach([state, result](const paLuaPropertyInfo& info) {
    lua_pushlstring(state, info.m_name.GetText(), static_cast<size_t>(info.m_name.GetLength()));
    lua_pushboolean(state, info.m_setter != nullptr);
    lua_rawset(state, result);
  });
  MarkLuaTableKeys(state, 1, "__propget", result, false);
  MarkLuaTableKeys(state, 1, "__propset", result, true);
  return 1;
}

int TableFromProperties(lua_State* state) {
  lua_settop(state, 2);
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (!lua_istable(state, 2)) {
    const int count = header ? header->GetRecord()->m_properties.GetCount() : 0;
    lua_createtable(state, 0, count + 16);
    lua_replace(state, 2);
  }
  if (header) {
    char* object = static_cast<char*>(paLua::detail::GetLiveObject(state, header, 1));
    header->GetRecord()->m_properties.ForEach([state, object](const paLuaPropertyInfo& info) {
      if (!info.m_getter) return;
      lua_pushlstring(state, info.m_name.GetText(), static_cast<size_t>(info.m_name.GetLength()));
      paLua::detail::PushGetterValue(state, info.m_getter, object + info.m_offset);
      lua_rawset(state, 2);
    });
  }
  if (lua_getmetatable(state, 1)) {
    lua_getfield(state, -1, "__propget");
    if (lua_istable(state, -1)) {
      const int getters = lua_gettop(state);
      lua_pushnil(state);
      while (lua_next(state, getters)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        lua_rawset(state, 2);
      }
    }
    lua_pop(state, 2);
  }
  lua_settop(state, 2);
  return 1;
}

// Two object userdata are equal when they stand for the same object as the
// same class (ownership aside).
int IdentityEq(lua_State* state) {
  const paLuaObjectHeader* a = paLua::ToObjectHeader(state, 1);
  const paLuaObjectHeader* b = paLua::ToObjectHeader(state, 2);
  lua_pushboolean(state, a && b && a->m_object == b->m_object && a->GetRecord() == b->GetRecord());
  return 1;
}

// "__call" of a class table's metatable: builds a new object. Upvalue: the
// record; argument 1 is the class table.
int ConstructClosure(lua_State* state) {
  paLuaClassRecord* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
  const int argumentCount = lua_gettop(state) - 1;
  if (record->m_ctorArgCount != -1 && record->m_ctorArgCount > argumentCount) {
    lua_settop(state, record->m_ctorArgCount + 1);
  }
  if (!record->m_ctorAllocate || !record->m_ctorConstruct) {
    return luaL_error(state, "%s cannot be constructed", record->m_name ? record->m_name : "?");
  }
  const int size =
      record->m_ctorSize ? record->m_ctorSize(state, record, argumentCount, 2) : static_cast<int>(record->m_size);
  void* storage = record->m_ctorAllocate(state, record, size, 1);
  const int object = lua_gettop(state);
  record->m_ctorConstruct(state, record, storage, argumentCount, 2);
  if (record->m_ctorFinish) record->m_ctorFinish(state, record, storage);
  lua_pushvalue(state, object);
  return 1;
}

// "__gc" of a record made from Lua: its property map holds interned names.
int LuaRecordGc(lua_State* state) {
  if (lua_type(state, 1) == LUA_TUSERDATA) {
    paLuaClassRecord* record = AlignRecord(lua_touserdata(state, 1));
    record->~paLuaClassRecord();
    // A second call (a script calling it) must find a valid empty record.
    new (record) paLuaClassRecord();
  }
  return 0;
}

// "createClassMetatable" (name [, base class table]).
int CreateClassMetatable(lua_State* state) {
  size_t nameLength = 0;
  const char* name = luaL_checklstring(state, 1, &nameLength);
  const bool hasBase = !lua_isnoneornil(state, 2);
  paLuaClassRecord* baseRecord = nullptr;
  if (hasBase) {
    luaL_checktype(state, 2, LUA_TTABLE);
    baseRecord = paLua::detail::GetTableRecord(state, 2);
    if (!baseRecord) return luaL_argerror(state, 2, "class table expected");
  }
  lua_settop(state, 2);

  // The record, then its name, in one userdata that lives as long as the
  // class table refers to it.
  const size_t bytes = sizeof(paLuaClassRecord) + kRecordAlignment + nameLength + 1;
  void* payload = lua_newuserdata(state, bytes);
  paLuaClassRecord* record = new (AlignRecord(payload)) paLuaClassRecord();
  char* nameCopy = reinterpret_cast<char*>(record + 1);
  memcpy(nameCopy, name, nameLength);
  nameCopy[nameLength] = '\0';
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, LuaRecordGc);
  lua_setfield(state, -2, "__gc");
  lua_setmetatable(state, -2);

  if (hasBase) {
    lua_pushvalue(state, 2);
    lua_insert(state, -2);
  }
  paLua::RegisterClass(state, nameCopy, hasBase);
  // The base's native properties, offsets unchanged.
  if (baseRecord) CopyProperties(record, baseRecord, 0);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Internal pieces

namespace paLua::detail {

void PushClassInfoKey(lua_State* state) {
  if (s_classInfoKeyRef == LUA_NOREF) {
    lua_pushliteral(state, "__classinfo");
    s_classInfoKeyRef = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, s_classInfoKeyRef);
}

void ResetClassInfoKey() { s_classInfoKeyRef = LUA_NOREF; }

paLuaClassRecord* GetTableRecord(lua_State* state, int index) {
  if (!lua_istable(state, index)) return nullptr;
  index = AbsoluteIndex(state, index);
  PushClassInfoKey(state);
  lua_rawget(state, index);
  paLuaClassRecord* record = RecordFromValue(state, -1);
  lua_pop(state, 1);
  return record;
}

paLuaObjectHeader* GetCInstanceHeader(lua_State* state, int index) {
  if (!lua_istable(state, index)) return nullptr;
  index = AbsoluteIndex(state, index);
  RawGetField(state, index, "__cinstance");
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, -1);
  lua_pop(state, 1);
  return header;
}

paLuaClassRecord* GetValueRecord(lua_State* state, int index) {
  if (const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index)) return header->GetRecord();
  if (!lua_istable(state, index)) return nullptr;
  if (const paLuaObjectHeader* header = GetCInstanceHeader(state, index)) return header->GetRecord();
  return GetTableRecord(state, index);
}

void* GetLiveObject(lua_State* state, const paLuaObjectHeader* header, int index) {
  if (!header->m_object) {
    const char* name = header->GetRecord()->m_name;
    luaL_typerror(state, index, name ? name : "?");
  }
  return header->m_object;
}

void PushGetterValue(lua_State* state, int (*getter)(lua_State*, void*), void* field) {
  const int top = lua_gettop(state);
  const int pushed = getter(state, field);
  if (pushed <= 0) {
    lua_settop(state, top);
    lua_pushnil(state);
  } else {
    lua_settop(state, top + 1);
  }
}

}  // namespace paLua::detail

// ---------------------------------------------------------------------------
// Registration

int32_t paLua::g_pairClassRegistryRef = -1;

void paLua::RegisterClass(lua_State* state, const char* name, bool hasBase) {
  const int recordIndex = lua_gettop(state);
  const int baseIndex = hasBase ? recordIndex - 1 : 0;
  paLuaClassRecord* record = RecordFromValue(state, recordIndex);
  if (!record) luaL_error(state, "class %s: no class record", name);
  paLuaClassRecord* baseRecord = nullptr;
  if (hasBase) {
    baseRecord = paLua::detail::GetTableRecord(state, baseIndex);
    if (!baseRecord) luaL_error(state, "class %s: the base is not a class table", name);
    // Entry 0 is unused: a class can have at most ten classes in its chain.
    if (baseRecord->m_depth + 1 >= kLuaMaxAncestors) luaL_error(state, "class %s: too many ancestors", name);
  }

  lua_newtable(state);
  const int classTable = lua_gettop(state);
  if (hasBase) {
    CopyPairs(state, baseIndex, classTable, false);
    lua_pushvalue(state, baseIndex);
    RawSetField(state, classTable, "__base");
  }

  lua_newtable(state);
  lua_setmetatable(state, classTable);
  lua_pushvalue(state, classTable);
  RawSetField(state, classTable, "__proto");
  lua_pushstring(state, name);
  RawSetField(state, classTable, "__type");
  lua_pushstring(state, name);
  RawSetField(state, classTable, "__ctype");
  lua_pushstring(state, name);
  lua_pushcclosure(state, TowatchClosure, 1);
  RawSetField(state, classTable, "__towatch");

  lua_newtable(state);
  const int getters = lua_gettop(state);
  lua_pushvalue(state, classTable);
  lua_pushvalue(state, getters);
  lua_pushcclosure(state, ReadClosure, 2);
  RawSetField(state, classTable, "__index");
  lua_pushcfunction(state, ToLightUserData);
  RawSetField(state, classTable, "toLightUserData");
  lua_pushcfunction(state, GetPropNames);
  RawSetField(state, classTable, "getPropNames");
  lua_pushcfunction(state, HasProperty);
  RawSetField(state, classTable, "hasProperty");
  lua_pushcfunction(state, TableFromProperties);
  RawSetField(state, classTable, "tableFromProperties");
  if (hasBase) {
    RawGetField(state, baseIndex, "__propget");
    if (lua_istable(state, -1)) CopyPairs(state, lua_gettop(state), getters, false);
    lua_pop(state, 1);
  }
  RawSetField(state, classTable, "__propget");

  lua_newtable(state);
  const int setters = lua_gettop(state);
  lua_pushvalue(state, classTable);
  lua_pushvalue(state, setters);
  lua_pushcclosure(state, WriteClosure, 2);
  RawSetField(state, classTable, "__newindex");
  if (hasBase) {
    RawGetField(state, baseIndex, "__propset");
    if (lua_istable(state, -1)) CopyPairs(state, lua_gettop(state), setters, false);
    lua_pop(state, 1);
  }
  RawSetField(state, classTable, "__propset");

  lua_pushvalue(state, recordIndex);
  RawSetField(state, classTable, "__classinfo");
  record->m_classId = ++s_classIdCounter;
  record->m_name = name;
  const int32_t baseDepth = baseRecord ? baseRecord->m_depth : 0;
  for (int32_t i = 1; i <= baseDepth; ++i) {
    record->m_ancestorIds[i] = baseRecord->m_ancestorIds[i];
    record->m_ancestorOffsets[i] = baseRecord->m_ancestorOffsets[i];
  }
  record->m_depth = baseDepth + 1;
  record->m_ancestorIds[record->m_depth] = record->m_classId;
  record->m_ancestorOffsets[record->m_depth] = 0;

  const int32_t registry = paLua::GetRegistryTables().classRegistry;
  if (registry >= 0) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry);
    lua_pushlightuserdata(state, record);
    lua_pushvalue(state, classTable);
    lua_rawset(state, -3);
    lua_pop(state, 1);
  }

  // The class table takes the place of the record and the base.
  const int first = hasBase ? baseIndex : recordIndex;
  lua_replace(state, first);
  lua_settop(state, first);
}

void paLuaClassRecord::AddProperties(lua_State* state, paLuaClassRecord* record, paLuaClassRecord* source,
                                     int32_t offset) {
  if (record == source) return;
  CopyProperties(record, source, offset);

  // The source's ancestors go first in the cast's search order. The arrays
  // and the 8-bit offsets are fixed: a chain that does not fit would write
  // past the record or cast to the wrong address.
  const int32_t ownDepth = record->m_depth;
  const int32_t sourceDepth = source->m_depth;
  if (ownDepth + sourceDepth >= kLuaMaxAncestors) paFatalStop();
  for (int32_t i = ownDepth; i >= 1; --i) {
    record->m_ancestorIds[i + sourceDepth] = record->m_ancestorIds[i];
    record->m_ancestorOffsets[i + sourceDepth] = record->m_ancestorOffsets[i];
  }
  for (int32_t i = 1; i <= sourceDepth; ++i) {
    const int32_t moved = offset + source->m_ancestorOffsets[i];
    if (moved < INT8_MIN || moved > INT8_MAX) paFatalStop();
    record->m_ancestorIds[i] = source->m_ancestorIds[i];
    record->m_ancestorOffsets[i] = static_cast<int8_t>(moved);
  }
  record->m_depth = ownDepth + sourceDepth;

  const int top = lua_gettop(state);
  paLua::PushClassTable(source, state);
  paLua::PushClassTable(record, state);
  if (lua_istable(state, top + 1) && lua_istable(state, top + 2)) {
    CopyPairs(state, top + 1, top + 2, true);
    CopyFieldPairs(state, top + 1, top + 2, "__propget", true);
    CopyFieldPairs(state, top + 1, top + 2, "__propset", true);
  }
  lua_settop(state, top);
}

void paLua::SetConstructor(lua_State* state, paLuaClassRecord* record) {
  const int classTable = lua_gettop(state);
  if (!lua_getmetatable(state, classTable)) {
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setmetatable(state, classTable);
  }
  lua_pushlightuserdata(state, record);
  lua_pushcclosure(state, ConstructClosure, 1);
  RawSetField(state, classTable + 1, "__call");
  lua_settop(state, classTable);
}

void paLua::SetGcHandler(lua_State* state, int (*collector)(lua_State*), paLuaClassRecord* record) {
  if (!collector) return;
  const int classTable = lua_gettop(state);
  lua_pushlightuserdata(state, record);
  lua_pushcclosure(state, collector, 1);
  RawSetField(state, classTable, "__gc");
}

void paLua::EnsureEqMetamethod(lua_State* state) {
  const int classTable = lua_gettop(state);
  lua_getfield(state, classTable, "__eq");
  const bool present = lua_isfunction(state, -1);
  lua_pop(state, 1);
  if (present) return;
  lua_pushcfunction(state, IdentityEq);
  RawSetField(state, classTable, "__eq");
}

void paLua::PushClassTable(paLuaClassRecord* record, lua_State* state) {
  const int32_t registry = paLua::GetRegistryTables().classRegistry;
  if (registry < 0 || !record) {
    lua_pushnil(state);
    return;
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, registry);
  lua_pushlightuserdata(state, record);
  lua_rawget(state, -2);
  lua_remove(state, -2);
}

paLuaClassRecord* paLua::FindBoundClass(lua_State* state, paLuaClassRecord* elementRecord) {
  if (g_pairClassRegistryRef < 0) return nullptr;
  lua_rawgeti(state, LUA_REGISTRYINDEX, g_pairClassRegistryRef);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return nullptr;
  }
  lua_pushlightuserdata(state, elementRecord);
  lua_rawget(state, -2);
  paLuaClassRecord* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, -1));
  lua_pop(state, 2);
  return record;
}

paLuaClassRecord* paLua::GetClassRecord(lua_State* state, int index) {
  return paLua::detail::GetTableRecord(state, index);
}

void paLua::ClearClassProperties(lua_State* state) {
  const int32_t registry = paLua::GetRegistryTables().classRegistry;
  if (registry < 0) return;
  lua_rawgeti(state, LUA_REGISTRYINDEX, registry);
  const int table = lua_gettop(state);
  lua_pushnil(state);
  while (lua_next(state, table)) {
    lua_pop(state, 1);
    if (lua_type(state, -1) == LUA_TLIGHTUSERDATA) {
      static_cast<paLuaClassRecord*>(lua_touserdata(state, -1))->m_properties.Clear();
    }
  }
  lua_pop(state, 1);
}

// ---------------------------------------------------------------------------
// Casts

namespace {

// The header of the userdata at `index` (known to be a full userdata) when it
// is an object: only class tables carry "__classinfo", so any other userdata
// (a file handle, a record made from Lua) is not one. Every object userdata
// is made here with at least the two header words.
paLuaObjectHeader* UserdataHeader(lua_State* state, int index) {
  if (!lua_getmetatable(state, index)) return nullptr;
  paLua::detail::PushClassInfoKey(state);
  lua_rawget(state, -2);
  // A class table's "__classinfo" is a light or full userdata.
  const bool isObject = lua_touserdata(state, -1) != nullptr;
  lua_settop(state, -3);
  return isObject ? static_cast<paLuaObjectHeader*>(lua_touserdata(state, index)) : nullptr;
}

}  // namespace

paLuaObjectHeader* paLua::ToObjectHeader(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TUSERDATA) return nullptr;
  return UserdataHeader(state, AbsoluteIndex(state, index));
}

void* paLua::ToObject(lua_State* state, paLuaClassRecord* record, int index) {
  switch (lua_type(state, index)) {
    case LUA_TLIGHTUSERDATA:
      return lua_touserdata(state, index);
    case LUA_TUSERDATA: {
      const paLuaObjectHeader* header = UserdataHeader(state, AbsoluteIndex(state, index));
      return header ? CastHeader(header, record) : nullptr;
    }
    case LUA_TTABLE: {
      // The table's "__cinstance" is cast in turn; a table found there is not
      // followed further (a table naming itself would never end).
      index = AbsoluteIndex(state, index);
      RawGetField(state, index, "__cinstance");
      void* object = lua_istable(state, -1) ? nullptr : ToObject(state, record, -1);
      lua_pop(state, 1);
      return object;
    }
    default:
      return nullptr;
  }
}

void* paLua::CheckObject(lua_State* state, paLuaClassRecord* record, int index) {
  void* object = ToObject(state, record, index);
  if (!object) luaL_typerror(state, index, record->m_name ? record->m_name : "?");
  return object;
}

void* paLuaClassRecord::getChecked(lua_State* state, paLuaClassRecord* record, int index, void*) {
  return paLua::CheckObject(state, record, index);
}

void* paLua::ToPointer(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TLIGHTUSERDATA) return lua_touserdata(state, index);
  if (const paLuaObjectHeader* header = ToObjectHeader(state, index)) return header->m_object;
  luaL_typerror(state, index, "void");
  return nullptr;
}

// ---------------------------------------------------------------------------
// Global functions

void paLua::RegisterBindingFunctions(lua_State* state, int namespaceIndex) {
  Namespace(state, namespaceIndex)
      .Function("createClassMetatable", CreateClassMetatable)
      .Function("pushMetaIndexLua", paLua::detail::PushMetaIndexLua)
      .Function("pushMetaNewIndexLua", paLua::detail::PushMetaNewIndexLua);
}

namespace {

// The binding's global functions come with the rest of the binding list.
void RegisterBindingGlobals(lua_State* state) { paLua::RegisterBindingFunctions(state, lua_gettop(state)); }

paLuaBinder s_bindingGlobalsBinder(&RegisterBindingGlobals);

}  // namespace
