#pragma once

#include <lua.hpp>

namespace paLua {

// Pushes the table stored under `name` in the namespace table on the stack
// top, making and storing an empty one when there is none, so that several
// binders may add functions to one script table ("EasingFunctions",
// "NMeasurement").
inline void PushNamespaceTable(lua_State* state, const char* name) {
  lua_getfield(state, -1, name);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_setfield(state, -3, name);
}

}  // namespace paLua
