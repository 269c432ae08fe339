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

int32_t EnumToInt(paLuaEnumValue value) { return value.m_value; }
int64_t EnumToIndex(paLuaEnumValue value) { return static_cast<int64_t>(value.m_value) + 1; }
bool EnumLess(paLuaEnumValue a, paLuaEnumValue b) { return a.m_value < b.m_value; }
bool EnumLessEqual(paLuaEnumValue a, paLuaEnumValue b) { return a.m_value <= b.m_value; }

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

paLuaEnumValue paLuaStack<paLuaEnumValue>::Get(lua_State* state, int index) {
  return {CheckEnumValueObject(state, index)};
}

paEnumBinder paLua::EnumClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t fieldBytes) {
  return paEnumBinder(state, record, name, fieldBytes);
}

paEnumBinder::paEnumBinder(lua_State* state, paLuaClassRecord* record, const char* name, int32_t fieldBytes)
    : m_class(paLua::ValueClass<paLuaEnumValue>(state, record, name)) {
  // A value class whose objects are the shared entries: they are read and
  // pushed as such, and engine fields hold them in their own width.
  if (fieldBytes != 1 && fieldBytes != 2) fieldBytes = static_cast<int32_t>(sizeof(int32_t));
  record->m_size = fieldBytes;
  record->m_alignment = fieldBytes;
  record->m_kind = kLuaKindEnum;
  record->m_getSelf = paLua::EnumGetSelf;
  record->m_push = paLua::EnumPush;

  const int table = GetTableIndex();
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

  m_class.Metamethod("__tostring", EnumToString)
      .Metamethod("__towatch", EnumToWatch)
      .Function("fromInt", EnumFromInt)
      .Method<&EnumToInt>("toInt")
      .Method<&EnumToIndex>("toIndex")
      .Metamethod<&EnumLess>("__lt")
      .Metamethod<&EnumLessEqual>("__le")
      .Function("iter", EnumIter);
}

paEnumBinder& paEnumBinder::Add(int32_t value, const char* name) {
  lua_State* state = GetState();
  const int table = GetTableIndex();
  void* storage = paLua::NewValueObject(state, GetRecord(), static_cast<int>(sizeof(int32_t)), table);
  memcpy(storage, &value, sizeof(value));
  const int object = lua_gettop(state);

  lua_pushstring(state, name);
  lua_pushvalue(state, object);
  lua_rawset(state, table);
  lua_pushvalue(state, object);
  lua_pushstring(state, name);
  lua_rawset(state, table);

  lua_getfield(state, table, "_uniqueEntries");
  lua_pushvalue(state, object);
  lua_rawseti(state, -2, static_cast<int>(lua_objlen(state, -2)) + 1);
  lua_pop(state, 1);

  lua_pushvalue(state, object);
  lua_rawseti(state, table, value);
  lua_pop(state, 1);
  ++m_count;
  return *this;
}

paEnumBinder& paEnumBinder::SetDefault(int32_t value) {
  lua_State* state = GetState();
  lua_pushinteger(state, value);
  lua_gettable(state, GetTableIndex());
  lua_setfield(state, GetTableIndex(), "DefaultValue");
  return *this;
}

void paEnumBinder::End(int32_t count) {
  lua_State* state = GetState();
  const int table = GetTableIndex();
  lua_pushinteger(state, count);
  lua_setfield(state, table, "Count");
  if (count > 0) {
    lua_getfield(state, table, "DefaultValue");
    const bool hasDefault = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (!hasDefault) {
      lua_getfield(state, table, "_uniqueEntries");
      lua_rawgeti(state, -1, 1);
      lua_setfield(state, table, "DefaultValue");
      lua_pop(state, 1);
    }
  }
  m_class.End();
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
