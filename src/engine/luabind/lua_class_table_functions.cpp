// The functions every class table holds: property reads and writes through
// the record's native properties and the table's Lua getters and setters,
// the debugger's text, the property queries, identity equality and the
// constructor.

#include <cstdio>
#include <lua.hpp>

#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object_cast.h"

namespace {

constexpr const char* kNotAPropertyError = "attempt to set %s, which isn't a property";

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

}  // namespace

namespace paLua::detail {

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
      char* object = static_cast<char*>(GetLiveObject(state, header, 1));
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
      char* object = static_cast<char*>(GetLiveObject(state, header, 1));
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


int HasProperty(lua_State* state) {
  lua_settop(state, 2);
  const paLuaClassRecord* record = GetValueRecord(state, 1);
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


int GetPropNames(lua_State* state) {
  lua_settop(state, 1);
  const paLuaClassRecord* record = GetValueRecord(state, 1);
  if (!record) {
    lua_pushnil(state);
    return 1;
  }
  lua_createtable(state, 0, record->m_properties.GetCount() + 16);
  const int result = lua_gettop(state);
  record->m_properties.ForEach([state, result](const paLuaPropertyEntry& entry) {
    const paLuaPropertyInfo& info = entry.m_info;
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
    char* object = static_cast<char*>(GetLiveObject(state, header, 1));
    header->GetRecord()->m_properties.ForEach([state, object](const paLuaPropertyEntry& entry) {
      const paLuaPropertyInfo& info = entry.m_info;
      if (!info.m_getter) return;
      lua_pushlstring(state, info.m_name.GetText(), static_cast<size_t>(info.m_name.GetLength()));
      PushGetterValue(state, info.m_getter, object + info.m_offset);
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
