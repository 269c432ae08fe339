#include "engine/luabind/lua_class_table.h"

#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_table.h"

namespace {

constinit int32_t s_classIdCounter = 0;

// Its address is the registry key of the metatable shared by every record
// made from Lua: the one mark of such a userdata.
constinit char s_scriptRecordMetatableKey = 0;

// "__gc" of a record made from Lua: its property map holds interned names.
// The record is left valid and empty, as objects of the class collected in
// the same pass may still read it.
int ScriptRecordGc(lua_State* state) {
  if (paLuaClassRecord* record = paLua::detail::ToScriptRecord(state, 1)) {
    record->~paLuaClassRecord();
    new (record) paLuaClassRecord();
  }
  return 0;
}

void PushScriptRecordMetatable(lua_State* state) {
  lua_pushlightuserdata(state, &s_scriptRecordMetatableKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_createtable(state, 0, 2);
  lua_pushcfunction(state, ScriptRecordGc);
  lua_setfield(state, -2, "__gc");
  // getmetatable answers false, so no script calls "__gc" on a record its
  // class still uses.
  lua_pushboolean(state, 0);
  lua_setfield(state, -2, "__metatable");
  lua_pushlightuserdata(state, &s_scriptRecordMetatableKey);
  lua_pushvalue(state, -2);
  lua_rawset(state, LUA_REGISTRYINDEX);
}

// Whether the class registry holds a class table for the record.
bool IsRegisteredRecord(lua_State* state, const paLuaClassRecord* record) {
  const int32_t registry = paLua::GetRegistryTables().classRegistry;
  if (registry < 0 || !record) return false;
  lua_rawgeti(state, LUA_REGISTRYINDEX, registry);
  lua_pushlightuserdata(state, const_cast<paLuaClassRecord*>(record));
  lua_rawget(state, -2);
  const bool registered = lua_istable(state, -1);
  lua_pop(state, 2);
  return registered;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class records

namespace paLua::detail {

paLuaClassRecord* NewScriptRecord(lua_State* state, const char* name, size_t nameLength) {
  // The record, then its name, in one userdata that lives as long as the
  // class table refers to it.
  const size_t bytes = sizeof(paLuaClassRecord) + kRecordAlignment + nameLength + 1;
  void* payload = lua_newuserdata(state, bytes);
  paLuaClassRecord* record = new (AlignRecord(payload)) paLuaClassRecord();
  char* nameCopy = reinterpret_cast<char*>(record + 1);
  memcpy(nameCopy, name, nameLength);
  nameCopy[nameLength] = '\0';
  record->m_name = nameCopy;
  PushScriptRecordMetatable(state);
  lua_setmetatable(state, -2);
  return record;
}

paLuaClassRecord* ToScriptRecord(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TUSERDATA) return nullptr;
  index = AbsoluteIndex(state, index);
  if (!lua_getmetatable(state, index)) return nullptr;
  lua_pushlightuserdata(state, &s_scriptRecordMetatableKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  const bool isRecord = lua_rawequal(state, -1, -2) != 0;
  lua_pop(state, 2);
  return isRecord ? AlignRecord(lua_touserdata(state, index)) : nullptr;
}

paLuaClassRecord* RecordFromValue(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TLIGHTUSERDATA: {
      auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, index));
      return IsRegisteredRecord(state, record) ? record : nullptr;
    }
    case LUA_TUSERDATA:
      return ToScriptRecord(state, index);
    default:
      return nullptr;
  }
}

}  // namespace paLua::detail

// ---------------------------------------------------------------------------
// Copying between classes

namespace paLua::detail {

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

void CopyFieldPairs(lua_State* state, int from, int to, const char* field, bool onlyMissing) {
  RawGetField(state, from, field);
  RawGetField(state, to, field);
  if (lua_istable(state, -2) && lua_istable(state, -1)) {
    CopyPairs(state, lua_gettop(state) - 1, lua_gettop(state), onlyMissing);
  }
  lua_pop(state, 2);
}

void CopyProperties(paLuaClassRecord* record, const paLuaClassRecord* source, int32_t offset) {
  source->m_properties.ForEach([record, offset](const paLuaPropertyEntry& entry) {
    paLuaPropertyInfo* info = record->m_properties.GetOrAdd(static_cast<uint32_t>(entry.m_key));
    info->m_name = entry.m_info.m_name;
    info->m_setter = entry.m_info.m_setter;
    info->m_getter = entry.m_info.m_getter;
    info->m_offset = offset + entry.m_info.m_offset;
  });
}

}  // namespace paLua::detail

// ---------------------------------------------------------------------------
// Registration

int32_t paLua::g_pairClassRegistryRef = -1;

void paLua::RegisterClass(lua_State* state, const char* name, bool hasBase) {
  const int recordIndex = lua_gettop(state);
  const int baseIndex = hasBase ? recordIndex - 1 : 0;
  // The record is new: native code's own (light userdata) or one made from
  // Lua, not yet in the class registry.
  paLuaClassRecord* record = lua_type(state, recordIndex) == LUA_TLIGHTUSERDATA
                                 ? static_cast<paLuaClassRecord*>(lua_touserdata(state, recordIndex))
                                 : detail::ToScriptRecord(state, recordIndex);
  if (!record) luaL_error(state, "class %s: no class record", name);
  paLuaClassRecord* baseRecord = nullptr;
  if (hasBase) {
    baseRecord = detail::GetTableRecord(state, baseIndex);
    if (!baseRecord) luaL_error(state, "class %s: the base is not a class table", name);
    // Entry 0 is unused: a class can have at most ten classes in its chain.
    if (baseRecord->m_depth + 1 >= kLuaMaxAncestors) luaL_error(state, "class %s: too many ancestors", name);
  }

  lua_newtable(state);
  const int classTable = lua_gettop(state);
  if (hasBase) {
    detail::CopyPairs(state, baseIndex, classTable, false);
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
  lua_pushcclosure(state, detail::TowatchClosure, 1);
  RawSetField(state, classTable, "__towatch");

  lua_newtable(state);
  const int getters = lua_gettop(state);
  lua_pushvalue(state, classTable);
  lua_pushvalue(state, getters);
  lua_pushcclosure(state, detail::ReadClosure, 2);
  RawSetField(state, classTable, "__index");
  lua_pushcfunction(state, detail::ToLightUserData);
  RawSetField(state, classTable, "toLightUserData");
  lua_pushcfunction(state, detail::GetPropNames);
  RawSetField(state, classTable, "getPropNames");
  lua_pushcfunction(state, detail::HasProperty);
  RawSetField(state, classTable, "hasProperty");
  lua_pushcfunction(state, detail::TableFromProperties);
  RawSetField(state, classTable, "tableFromProperties");
  if (hasBase) {
    detail::RawGetField(state, baseIndex, "__propget");
    if (lua_istable(state, -1)) detail::CopyPairs(state, lua_gettop(state), getters, false);
    lua_pop(state, 1);
  }
  RawSetField(state, classTable, "__propget");

  lua_newtable(state);
  const int setters = lua_gettop(state);
  lua_pushvalue(state, classTable);
  lua_pushvalue(state, setters);
  lua_pushcclosure(state, detail::WriteClosure, 2);
  RawSetField(state, classTable, "__newindex");
  if (hasBase) {
    detail::RawGetField(state, baseIndex, "__propset");
    if (lua_istable(state, -1)) detail::CopyPairs(state, lua_gettop(state), setters, false);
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
  paLua::detail::CopyProperties(record, source, offset);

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
    paLua::detail::CopyPairs(state, top + 1, top + 2, true);
    paLua::detail::CopyFieldPairs(state, top + 1, top + 2, "__propget", true);
    paLua::detail::CopyFieldPairs(state, top + 1, top + 2, "__propset", true);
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
  lua_pushcclosure(state, detail::ConstructClosure, 1);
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
  lua_pushcfunction(state, detail::IdentityEq);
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
  return detail::GetTableRecord(state, index);
}

bool paLua::IsBoundClassTable(lua_State* state, int index) {
  if (!lua_istable(state, index)) return false;
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  lua_pushliteral(state, "__classinfo");
  lua_rawget(state, index);
  const bool bound = !lua_isnil(state, -1);
  lua_pop(state, 1);
  return bound;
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

