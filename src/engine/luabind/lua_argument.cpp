#include "engine/luabind/lua_argument.h"

#include <lua.hpp>
#include <new>

#include "engine/core/text/string_heap.h"
#include "engine/luabind/lua_object.h"

namespace {

// A text that must fit a zero-padded buffer of `size` bytes with its
// terminating zero.
void ToName(lua_State* state, int index, char* out, size_t size) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  if (length >= size) {
    lua_pushfstring(state, "name longer than %d bytes", static_cast<int>(size - 1));
    luaL_argerror(state, index, lua_tostring(state, -1));
  }
  memcpy(out, text, length);
  memset(out + length, 0, size - length);
}

}  // namespace

namespace paLua {

void ToString(lua_State* state, int index, paString& out) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  out = paString::FromText(text, length);
}

void ToStringRaw(lua_State* state, int index, paStringView& out) {
  out = paStringView(luaL_checklstring(state, index, nullptr));
}

void ToPinnedString(lua_State* state, int index, paString& out) {
  if (lua_isnil(state, index)) {
    new (&out) paString(nullptr);
    return;
  }
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  new (&out) paString(paString::AdoptRecord(paStringHeap::Get().Intern(text, length, true)));
}

void ToName32(lua_State* state, int index, char (&out)[32]) { ToName(state, index, out, sizeof(out)); }
void ToName64(lua_State* state, int index, char (&out)[64]) { ToName(state, index, out, sizeof(out)); }

paLuaStackRef ToFunction(lua_State* state, int index) { return CheckFunction(state, index); }

void ToFloat6Reversed(lua_State* state, float (&out)[6], int first) {
  float values[6];
  for (int i = 0; i < 6; ++i) values[5 - i] = static_cast<float>(luaL_checknumber(state, first + i));
  memcpy(out, values, sizeof(values));
}

void* ToObjectTop(lua_State* state, paLuaClassRecord* record) {
  return record->m_getSelf(state, record, lua_gettop(state), nullptr);
}

int32_t Length(const paLuaStackRef& value) {
  lua_State* state = value.state;
  const int index = value.index;
  if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index)) {
    return static_cast<int32_t>(lua_objlen(state, index));
  }
  lua_pushliteral(state, "__len");
  lua_rawget(state, -2);
  if (lua_isfunction(state, -1)) {
    lua_pushvalue(state, index);
    lua_call(state, 1, 1);
    const int32_t length = static_cast<int32_t>(lua_tonumber(state, -1));
    lua_pop(state, 2);
    return length;
  }
  lua_pop(state, 2);
  return static_cast<int32_t>(lua_objlen(state, index));
}

void ToOptionalInt(lua_State* state, int index, paLuaOptional<int32_t>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {0, false};
    return;
  }
  out = {static_cast<int32_t>(luaL_checkinteger(state, index)), true};
}

void ToOptionalInt16(lua_State* state, int index, paLuaOptional<int16_t>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {0, false};
    return;
  }
  out = {static_cast<int16_t>(luaL_checkinteger(state, index)), true};
}

void ToOptionalNumber(lua_State* state, int index, paLuaOptional<float>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {0.0f, false};
    return;
  }
  out = {static_cast<float>(luaL_checknumber(state, index)), true};
}

void ToOptionalBool(lua_State* state, int index, paLuaOptional<bool>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {false, false};
    return;
  }
  out = {lua_toboolean(state, index) != 0, true};
}

void ToOptionalString(lua_State* state, int index, paLuaOptional<paString>& out) {
  if (lua_isnoneornil(state, index)) {
    out.m_value = paString::GetEmpty();
    out.m_present = false;
    return;
  }
  ToString(state, index, out.m_value);
  out.m_present = true;
}

void ToOptionalCString(lua_State* state, int index, paLuaOptional<const char*>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {nullptr, false};
    return;
  }
  out = {luaL_checklstring(state, index, nullptr), true};
}

void ToOptionalIndex(lua_State* state, int index, paLuaOptional<int32_t>& out) {
  if (lua_isnoneornil(state, index)) {
    out = {-1, false};
    return;
  }
  out = {static_cast<int32_t>(luaL_checkinteger(state, index) - 1), true};
}

void ToOptionalId8(lua_State* state, int index, paLuaOptional<uint8_t>& out) {
  constexpr uint8_t kNone = 128;
  if (lua_isnoneornil(state, index)) {
    out = {kNone, false};
    return;
  }
  const lua_Integer value = luaL_checkinteger(state, index);
  out = {value < 0 ? kNone : static_cast<uint8_t>(value), true};
}

void ToOptionalTable(lua_State* state, int index, paLuaTable& out) {
  if (lua_isnoneornil(state, index)) {
    out = paLuaTable(nullptr, 0);
    return;
  }
  out = paLuaTable(state, index);
}

void ToOptionalFunction(lua_State* state, int index, paLuaStackRef& out) {
  if (lua_isnoneornil(state, index)) {
    out = paLuaStackRef();
    return;
  }
  out = CheckFunction(state, index);
}

void* ToOptionalObject(lua_State* state, paLuaClassRecord* record, int index) {
  if (lua_isnoneornil(state, index)) return nullptr;
  return record->m_getSelf(state, record, index, nullptr);
}

int CreateTypeProperty(lua_State* state, paLuaClassRecord* typeRecord, paLuaClassRecord* propertyRecord,
                       paLuaTypePropertyCreator creator) {
  paStringView name;
  ToStringRaw(state, 1, name);
  void* type = typeRecord->m_getSelf(state, typeRecord, 2, nullptr);
  return PushObject(state, propertyRecord, creator(name, type));
}

}  // namespace paLua
