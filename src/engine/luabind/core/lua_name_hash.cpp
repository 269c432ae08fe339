#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_large_int.h"

namespace {

// Hashes cross as numbers from 0 to 2^32 - 1, never negative: scripts compare
// them with hashes stored in data files.
void PushHash(lua_State* state, uint32_t hash) { lua_pushnumber(state, static_cast<lua_Number>(hash)); }

int FnvHashString(lua_State* state) {
  PushHash(state, paFnvHashString(luaL_checkstring(state, 1)));
  return 1;
}

int FnvHashStringLower(lua_State* state) {
  PushHash(state, paFnvHashStringLower(luaL_checkstring(state, 1)));
  return 1;
}

// The low 32 bits of the integer: -1 hashes as 0xFFFFFFFF.
int FnvHashU32(lua_State* state) {
  const int64_t value = paLua::CheckNumberAsInt64(state, 1);
  PushHash(state, paFnvHashU32(static_cast<uint32_t>(static_cast<uint64_t>(value))));
  return 1;
}

paLuaBinder s_nameHashBinder(&paLua::RegisterNameHashFunctions);

}  // namespace

void paLua::RegisterNameHashFunctions(lua_State* state) {
  lua_register(state, "fnvHashString", FnvHashString);
  lua_register(state, "fnvHashStringLower", FnvHashStringLower);
  lua_register(state, "fnvHashU32", FnvHashU32);
}
