#include "engine/luabind/lua_state.h"

#include <lua.hpp>

namespace {

lua_State* s_mainState = nullptr;
paLua::detail::FullGcFunction s_fullGc = nullptr;
paLua::RegistryTables s_registryTables;

}  // namespace

namespace paLua {

lua_State* GetMainState() { return s_mainState; }

RegistryTables& GetRegistryTables() { return s_registryTables; }

void detail::SetMainState(lua_State* state, FullGcFunction fullGc) {
  s_mainState = state;
  s_fullGc = state ? fullGc : nullptr;
}

void detail::RunFullGc(lua_State* state) {
  if (s_fullGc) {
    s_fullGc(state);
    return;
  }
  lua_gc(state, LUA_GCCOLLECT, 0);
  lua_gc(state, LUA_GCCOLLECT, 0);
}

}  // namespace paLua
