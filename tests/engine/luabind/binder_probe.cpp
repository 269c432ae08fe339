// Binders registered by static initialisers in an object that nothing else
// references: the derived class's entry comes first in the list, and runs its
// base's entry before itself.

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"

namespace {

void AppendOrder(lua_State* state, const char* name) {
  lua_getfield(state, -1, "probeOrder");
  if (lua_isstring(state, -1)) {
    lua_pushstring(state, ",");
    lua_pushstring(state, name);
    lua_concat(state, 3);
  } else {
    lua_pop(state, 1);
    lua_pushstring(state, name);
  }
  lua_setfield(state, -2, "probeOrder");
}

void RegisterProbeDerived(lua_State* state);
void RegisterProbeBase(lua_State* state) { AppendOrder(state, "base"); }

paLuaBinder s_derivedBinder(&RegisterProbeDerived);
paLuaBinder s_baseBinder(&RegisterProbeBase);

void RegisterProbeDerived(lua_State* state) {
  s_baseBinder.RunFirst(state);
  AppendOrder(state, "derived");
}

}  // namespace
