#include "engine/app/design_maps.h"

#include <cstdio>
#include <lua.hpp>

#include "engine/app/script_environment.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_runtime.h"

namespace {

constexpr const char* kDesignMapModules[kDesignMapModuleCount] = {
    "design.characters.identitymap", "design.characters.attributemap", "design.characters.skillmap",
    "design.characters.statmap",     "design.characters.visualdatamap", "design.matchtypemap",
};

// Runs LoadModule inside a protected call: the registry raises Lua errors for
// definitions it cannot lay out. Arguments: the registry, the module's
// registry reference.
int LoadModuleProtected(lua_State* state) {
  auto* registry = static_cast<paDataConfigRegistry*>(lua_touserdata(state, 1));
  registry->LoadModule(state, static_cast<int32_t>(lua_tointeger(state, 2)));
  return 0;
}

}  // namespace

const char* const* paGetDesignMapModules() { return kDesignMapModules; }

int32_t paBuildDataConfigMap(paLuaScriptHost& host, paDataConfigRegistry& registry) {
  lua_State* state = host.GetState();
  if (!state) return 0;
  const int top = lua_gettop(state);
  int32_t added = 0;
  for (const char* module : kDesignMapModules) {
    const int environment = paPushScriptEnvironment(state);
    bool loaded = false;
    if (paRunModuleInEnvironment(host, module, environment, 1)) {
      if (lua_istable(state, -1)) {
        const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_pushcfunction(state, &LoadModuleProtected);
        lua_pushlightuserdata(state, &registry);
        lua_pushinteger(state, reference);
        loaded = paLua::Call(state, 2, 0);
        luaL_unref(state, LUA_REGISTRYINDEX, reference);
      } else {
        fprintf(stderr, "Design map %s returned no table\n", module);
      }
    }
    if (loaded) {
      ++added;
    } else {
      fprintf(stderr, "Design map %s was not loaded\n", module);
    }
    lua_settop(state, top);
  }
  return added;
}
