#include <cstring>
#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constexpr size_t kCountBytes = 4;
constexpr size_t kHashBytes = 4;
constexpr size_t kOffsetBytes = 2;

// The table's fields are read byte-wise: the producer's bytes carry no
// alignment promise.
uint32_t ReadU32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

uint16_t ReadU16(const unsigned char* at) {
  return static_cast<uint16_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8));
}

constinit paLuaClassRecord s_stringTableRecord;

const void* Self(lua_State* state) { return paLua::CheckObject(state, &s_stringTableRecord, 1); }

// An index from 0 to count - 1; anything else is the script's error, never a
// read beyond the table.
uint32_t CheckIndex(lua_State* state, int index, uint32_t count) {
  const double value = luaL_checknumber(state, index);
  if (!(value >= 0.0 && value < static_cast<double>(count))) {
    luaL_argerror(state, index, lua_pushfstring(state, "index out of range (0 to %d)", static_cast<int>(count) - 1));
  }
  return static_cast<uint32_t>(value);
}

int GetFunction(lua_State* state) {
  const void* table = Self(state);
  const uint32_t index = CheckIndex(state, 2, paStringTableU16::GetCount(table));
  lua_pushstring(state, paStringTableU16::Get(table, index));
  return 1;
}

int FindFunction(lua_State* state) {
  const void* table = Self(state);
  lua_pushinteger(state, paStringTableU16::Find(table, luaL_checkstring(state, 2)));
  return 1;
}

int GetCountFunction(lua_State* state) {
  lua_pushnumber(state, static_cast<lua_Number>(paStringTableU16::GetCount(Self(state))));
  return 1;
}

paLuaBinder s_stringTableBinder(&paLua::RegisterStringTableU16);

}  // namespace

uint32_t paStringTableU16::GetCount(const void* table) { return ReadU32(static_cast<const unsigned char*>(table)); }

const char* paStringTableU16::Get(const void* table, uint32_t index) {
  const auto* bytes = static_cast<const unsigned char*>(table);
  const uint32_t count = GetCount(table);
  const unsigned char* offsets = bytes + kCountBytes + kHashBytes * static_cast<size_t>(count);
  return reinterpret_cast<const char*>(bytes + ReadU16(offsets + kOffsetBytes * index));
}

int32_t paStringTableU16::Find(const void* table, const char* text) {
  const auto* bytes = static_cast<const unsigned char*>(table);
  const uint32_t count = GetCount(table);
  const uint32_t hash = paFnvHashString(text);
  for (uint32_t i = 0; i < count; ++i) {
    if (ReadU32(bytes + kCountBytes + kHashBytes * static_cast<size_t>(i)) == hash) return static_cast<int32_t>(i);
  }
  return -1;
}

paLuaClassRecord* paLua::GetStringTableU16Record() { return &s_stringTableRecord; }

// No constructor: the tables' producers hand them to the scripts.
void paLua::RegisterStringTableU16(lua_State* state) {
  paLuaCoreDetail::BeginReferenceClass(state, &s_stringTableRecord, "CStringTableU16", 4, 8);
  paLuaCoreDetail::SetFunction(state, "get", GetFunction);
  paLuaCoreDetail::SetFunction(state, "find", FindFunction);
  paLuaCoreDetail::SetFunction(state, "getCount", GetCountFunction);
  paLuaCoreDetail::EndClass(state, "CStringTableU16");
}
