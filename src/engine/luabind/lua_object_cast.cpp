#include "engine/luabind/lua_object_cast.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_class_record.h"

using paLua::detail::AbsoluteIndex;
using paLua::detail::RawGetField;

namespace {

int s_classInfoKeyRef = LUA_NOREF;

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

}  // namespace

// ---------------------------------------------------------------------------
// The record behind a value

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
  paLuaObjectHeader* header = ToObjectHeader(state, -1);
  lua_pop(state, 1);
  return header;
}

paLuaClassRecord* GetValueRecord(lua_State* state, int index) {
  if (const paLuaObjectHeader* header = ToObjectHeader(state, index)) return header->GetRecord();
  if (!lua_istable(state, index)) return nullptr;
  if (const paLuaObjectHeader* header = GetCInstanceHeader(state, index)) return header->GetRecord();
  return GetTableRecord(state, index);
}

}  // namespace paLua::detail

// ---------------------------------------------------------------------------
// Casts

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

