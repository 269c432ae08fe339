#include "engine/luabind/lua_table_field.h"

#include <cstdarg>
#include <cstdio>
#include <lua.hpp>

#include "engine/core/runtime/lua_ref.h"

namespace paLua {

namespace {

// table[key] with the key on the stack top: leaves the value, or pops nil.
lua_State* GetPushedKey(const paLuaTable& table) {
  lua_State* state = table.GetState();
  lua_gettable(state, table.GetIndex());
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    return nullptr;
  }
  return state;
}

void ContainsIntStep(lua_State* state, void* user) {
  const auto* test = static_cast<const paLuaContainsIntTest*>(user);
  if (luaL_checkinteger(state, -1) == *test->wanted) *test->found = true;
}

}  // namespace

lua_State* PushTableField(const paLuaTable& table, const char* key) {
  lua_pushstring(table.GetState(), key);
  return GetPushedKey(table);
}

lua_State* PushTableFieldByName(const paLuaTable& table, const paString& key) {
  lua_pushlstring(table.GetState(), key.GetText(), static_cast<size_t>(key.GetLength()));
  return GetPushedKey(table);
}

lua_State* PushTableFieldByView(const paLuaTable& table, const paStringView& key) {
  lua_pushstring(table.GetState(), key.GetText());
  return GetPushedKey(table);
}

lua_State* PushTableElement(const paLuaTable& table, int32_t index) {
  lua_pushinteger(table.GetState(), static_cast<lua_Integer>(index) + 1);
  return GetPushedKey(table);
}

void PopTableValue(const paLuaTable& table) {
  if (table.GetState()) lua_settop(table.GetState(), -2);
}

void RemoveTableFromStack(const paLuaTable& table) {
  lua_State* state = table.GetState();
  if (state && table.GetIndex() > 0 && lua_gettop(state) >= table.GetIndex()) lua_remove(state, table.GetIndex());
}

bool TryGetBoolField(const paLuaTable& table, const char* key, bool& out) {
  lua_State* state = PushTableField(table, key);
  if (!state) return false;
  out = lua_toboolean(state, -1) != 0;
  lua_pop(state, 1);
  return true;
}

void GetFloatField(const paLuaTable& table, const char* key, float& out) {
  lua_State* state = table.GetState();
  lua_getfield(state, table.GetIndex(), key);
  out = static_cast<float>(luaL_checknumber(state, -1));
  lua_pop(state, 1);
}

void GetFloatFieldOrFail(const paLuaTable& table, const char* key, float& out, const char* format, ...) {
  lua_State* state = PushTableField(table, key);
  if (state) {
    out = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    return;
  }
  // Formatted before the error unwinds: nothing here needs destruction.
  char message[4096];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(message, sizeof(message), format, arguments);
  va_end(arguments);
  luaL_error(table.GetState(), "%s", message);
}

void GetColour(const paLuaTable& table, paLuaColour& out) {
  static constexpr const char* kChannels[4] = {"r", "g", "b", "a"};
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    lua_State* state = PushTableField(table, kChannels[i]);
    if (!state) {
      channels[i] = 1.0f;
      continue;
    }
    channels[i] = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
}

void RefField(const paLuaTable& table, const char* key, int32_t& reference) {
  lua_State* state = table.GetState();
  lua_getfield(state, table.GetIndex(), key);
  if (reference != paLuaRef::kNone) {
    ReleaseRegistryReference(reference);
    reference = paLuaRef::kNone;
  }
  lua_pushvalue(state, -1);
  reference = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_pop(state, 1);
}

void ContainsIntValue(const paLuaTable& table, const paLuaContainsIntTest& test) {
  table.ForEachPair(ContainsIntStep, const_cast<paLuaContainsIntTest*>(&test));
}

}  // namespace paLua
