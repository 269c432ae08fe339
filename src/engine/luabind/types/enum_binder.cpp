#include "engine/luabind/types/enum_binder.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_runtime.h"

namespace {

constexpr int kUniqueEntriesInitialSize = 10;

// The payload of an enum value object. Any other value (a plain userdata, an
// object of a non-enum class, a number) is refused with the argument error
// rather than read as if it were one.
int32_t CheckEnumValueObject(lua_State* state, int index) {
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header || !header->m_object || header->GetRecord()->m_kind != kLuaKindEnum) {
    luaL_typerror(state, index, "enum value");
  }
  int32_t value = 0;
  memcpy(&value, header->m_object, sizeof(value));
  return value;
}

// tostring(v): the name the enum table keeps under the object itself.
int EnumToString(lua_State* state) {
  if (!lua_getmetatable(state, 1)) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushvalue(state, 1);
  lua_rawget(state, -2);
  return 1;
}

int EnumToWatch(lua_State* state) {
  EnumToString(state);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    lua_pushliteral(state, "nil");
  }
  return 1;
}

// E:fromInt(i): the entry with value i, or nil.
int EnumFromInt(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  const int32_t value = static_cast<int32_t>(luaL_checkinteger(state, 2));
  lua_rawgeti(state, 1, value);
  return 1;
}

int EnumToInt(lua_State* state) {
  lua_pushinteger(state, CheckEnumValueObject(state, 1));
  return 1;
}

int EnumToIndex(lua_State* state) {
  lua_pushinteger(state, static_cast<lua_Integer>(CheckEnumValueObject(state, 1)) + 1);
  return 1;
}

int EnumLess(lua_State* state) {
  const int32_t a = CheckEnumValueObject(state, 1);
  const int32_t b = CheckEnumValueObject(state, 2);
  lua_pushboolean(state, a < b);
  return 1;
}

int EnumLessEqual(lua_State* state) {
  const int32_t a = CheckEnumValueObject(state, 1);
  const int32_t b = CheckEnumValueObject(state, 2);
  lua_pushboolean(state, a <= b);
  return 1;
}

// The iterator over "_uniqueEntries": (array, i) -> i + 1, array[i + 1].
int EnumIterNext(lua_State* state) {
  const lua_Integer next = luaL_checkinteger(state, 2) + 1;
  if (!lua_istable(state, 1) || next > static_cast<lua_Integer>(lua_objlen(state, 1))) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushinteger(state, next);
  lua_rawgeti(state, 1, static_cast<int>(next));
  return 2;
}

// E:iter(): the iterator, E._uniqueEntries and 0.
int EnumIter(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  lua_pushcfunction(state, EnumIterNext);
  lua_getfield(state, 1, "_uniqueEntries");
  lua_pushinteger(state, 0);
  return 3;
}

void RawSetFunction(lua_State* state, int table, const char* name, lua_CFunction function) {
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, table);
}

int32_t ReadSized(const void* object, int32_t size) {
  if (size == 1) return *static_cast<const uint8_t*>(object);
  if (size == 2) {
    int16_t narrow = 0;
    memcpy(&narrow, object, sizeof(narrow));
    return narrow;
  }
  int32_t value = 0;
  memcpy(&value, object, sizeof(value));
  return value;
}

void WriteSized(void* destination, int32_t value, int32_t size) {
  if (size == 1) {
    *static_cast<uint8_t*>(destination) = static_cast<uint8_t>(value);
  } else if (size == 2) {
    const int16_t narrow = static_cast<int16_t>(value);
    memcpy(destination, &narrow, sizeof(narrow));
  } else {
    memcpy(destination, &value, sizeof(value));
  }
}

}  // namespace

void paEnumBinder::RegisterEnumClass(lua_State* state, paLuaClassRecord* record, const char* name) {
  if (record->m_size != 1 && record->m_size != 2) record->m_size = static_cast<int32_t>(sizeof(int32_t));
  record->m_alignment = static_cast<int32_t>(alignof(int32_t));
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  record->m_kind = kLuaKindEnum;
  record->m_getSelf = paLua::EnumGetSelf;
  record->m_push = paLua::EnumPush;
}

paEnumBinder paEnumBinder::Begin(lua_State* state, paLuaClassRecord* record, const char* name) {
  const int table = lua_gettop(state);

  lua_pushstring(state, name);
  lua_pushvalue(state, table);
  lua_rawset(state, table - 1);

  const int32_t categories = paLua::GetRegistryTables().enumCategories;
  if (categories < 0) paFatalStop();
  lua_rawgeti(state, LUA_REGISTRYINDEX, categories);
  const int32_t categoryIndex = static_cast<int32_t>(lua_objlen(state, -1)) + 1;
  lua_pushvalue(state, table);
  lua_rawseti(state, -2, categoryIndex);
  lua_pop(state, 1);

  lua_createtable(state, kUniqueEntriesInitialSize, 0);
  lua_setfield(state, table, "_uniqueEntries");
  lua_pushinteger(state, categoryIndex);
  lua_setfield(state, table, "_enumCatIndex");

  RawSetFunction(state, table, "__tostring", EnumToString);
  RawSetFunction(state, table, "__towatch", EnumToWatch);
  RawSetFunction(state, table, "fromInt", EnumFromInt);
  RawSetFunction(state, table, "toInt", EnumToInt);
  RawSetFunction(state, table, "toIndex", EnumToIndex);
  RawSetFunction(state, table, "__lt", EnumLess);
  RawSetFunction(state, table, "__le", EnumLessEqual);
  RawSetFunction(state, table, "iter", EnumIter);

  return paEnumBinder(state, record, table);
}

paEnumBinder& paEnumBinder::Add(int32_t value, const char* name) {
  lua_State* state = m_state;
  void* storage = paLua::NewValueObject(state, m_record, static_cast<int>(sizeof(int32_t)), m_table);
  memcpy(storage, &value, sizeof(value));
  const int object = lua_gettop(state);

  lua_pushstring(state, name);
  lua_pushvalue(state, object);
  lua_rawset(state, m_table);
  lua_pushvalue(state, object);
  lua_pushstring(state, name);
  lua_rawset(state, m_table);

  lua_getfield(state, m_table, "_uniqueEntries");
  lua_pushvalue(state, object);
  lua_rawseti(state, -2, static_cast<int>(lua_objlen(state, -2)) + 1);
  lua_pop(state, 1);

  lua_pushvalue(state, object);
  lua_rawseti(state, m_table, value);
  lua_pop(state, 1);
  ++m_count;
  return *this;
}

paEnumBinder& paEnumBinder::SetDefault(int32_t value) {
  lua_pushinteger(m_state, value);
  lua_gettable(m_state, m_table);
  lua_setfield(m_state, m_table, "DefaultValue");
  return *this;
}

void paEnumBinder::End(int32_t count) {
  lua_State* state = m_state;
  lua_pushinteger(state, count);
  lua_setfield(state, m_table, "Count");
  if (count <= 0) return;
  lua_getfield(state, m_table, "DefaultValue");
  const bool hasDefault = !lua_isnil(state, -1);
  lua_pop(state, 1);
  if (hasDefault) return;
  lua_getfield(state, m_table, "_uniqueEntries");
  lua_rawgeti(state, -1, 1);
  lua_setfield(state, m_table, "DefaultValue");
  lua_pop(state, 1);
}

void* paLua::EnumGetSelf(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = CheckObject(state, record, index);
  if (copyTo) WriteSized(copyTo, ReadSized(object, static_cast<int32_t>(sizeof(int32_t))), record->m_size);
  return object;
}

int paLua::EnumPush(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  return PushEnumValue(state, record, ReadSized(object, record->m_size));
}

int32_t paLua::CheckEnum(lua_State* state, paLuaClassRecord* record, int index) {
  int32_t value = 0;
  memcpy(&value, CheckObject(state, record, index), sizeof(value));
  return value;
}

void paLua::PushEnumCategory(lua_State* state, int32_t categoryIndex) {
  const int32_t categories = GetRegistryTables().enumCategories;
  if (categories < 0) {
    lua_pushnil(state);
    return;
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, categories);
  lua_rawgeti(state, -1, categoryIndex);
  lua_remove(state, -2);
}
