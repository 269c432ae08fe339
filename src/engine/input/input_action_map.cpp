#include "engine/input/input_action_map.h"

#include <lua.hpp>

void paLua::PushInputActionMap(lua_State* state, paInputMap* /*map*/) { lua_pushnil(state); }
