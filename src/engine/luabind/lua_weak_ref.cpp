#include "engine/luabind/lua_weak_ref.h"

#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_runtime.h"

void paLuaWeakRef::Create(int32_t& out, lua_State* state, int index) {
  const int32_t table = paLua::GetRegistryTables().weakReferences;
  if (table < 0) paFatalStop();
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  lua_rawgeti(state, LUA_REGISTRYINDEX, table);
  lua_pushvalue(state, index);
  out = luaL_ref(state, -2);
  lua_pop(state, 1);
}

void paLuaWeakRef::Push(lua_State* state, int32_t reference) {
  const int32_t table = paLua::GetRegistryTables().weakReferences;
  if (table < 0 || reference < 0) {
    lua_pushnil(state);
    return;
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, table);
  lua_rawgeti(state, -1, reference);
  lua_remove(state, -2);
}
