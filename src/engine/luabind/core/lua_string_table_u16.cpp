#include <lua.hpp>

#include "engine/core/text/string_table_u16.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_stringTableRecord;

// An index from 0 to count - 1 (a fraction is cut); anything else is the
// script's error, never a read beyond the table.
const char* Get(lua_State* state, const paStringTableU16* table, double index) {
  const uint32_t count = paStringTableU16::GetCount(table);
  if (!(index >= 0.0 && index < static_cast<double>(count))) {
    luaL_argerror(state, 2, lua_pushfstring(state, "index out of range (0 to %d)", static_cast<int>(count) - 1));
  }
  return paStringTableU16::Get(table, static_cast<uint32_t>(index));
}

int32_t Find(const paStringTableU16* table, const char* text) { return paStringTableU16::Find(table, text); }
uint32_t GetCount(const paStringTableU16* table) { return paStringTableU16::GetCount(table); }

paLuaBinder s_stringTableBinder(&paLua::RegisterStringTableU16);

}  // namespace

paLuaClassRecord* paLua::GetStringTableU16Record() { return &s_stringTableRecord; }

// No constructor: the tables' producers hand them to the scripts.
void paLua::RegisterStringTableU16(lua_State* state) {
  ReferenceClass<paStringTableU16>(state, &s_stringTableRecord, "CStringTableU16")
      .Method<&Get>("get")
      .Method<&Find>("find")
      .Method<&GetCount>("getCount")
      .End();
}
