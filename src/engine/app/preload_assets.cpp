#include "engine/app/preload_assets.h"

#include <lua.hpp>

#include "engine/app/engine_lua_runtime.h"
#include "engine/app/game_engine_object.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_runtime.h"

namespace {

constexpr const char* kPreloadModule = "app.preload.preloadassets";
constexpr const char* kLoadFunction = "loadPreloadAssets";
constexpr const char* kUnloadFunction = "unloadPreloadAssets";

// Pushes environment[name] when it is a function (true), else nothing.
bool PushEnvironmentFunction(lua_State* state, int environment, const char* name) {
  lua_getfield(state, environment, name);
  if (lua_isfunction(state, -1)) return true;
  lua_pop(state, 1);
  return false;
}

}  // namespace

void paLoadPreloadAssets(paEngineLuaRuntime& runtime, CGameEngine& engine, bool standalone, paLuaRef& environment,
                         paLuaRef& assetSet) {
  paLuaScriptHost* host = runtime.GetHost();
  if (!host) return;
  lua_State* state = host->GetState();
  const int top = lua_gettop(state);
  const int table = runtime.PushNewScriptEnvironment();
  (void)host->RunScript(kPreloadModule, table);
  if (PushEnvironmentFunction(state, table, kLoadFunction)) {
    paLua::PushObject(state, paLua::GetGameEngineRecord(), &engine);
    lua_pushboolean(state, standalone);
    if (paLua::Call(state, 2, 1)) assetSet.Adopt(luaL_ref(state, LUA_REGISTRYINDEX));
  }
  lua_pushvalue(state, table);
  environment.Adopt(luaL_ref(state, LUA_REGISTRYINDEX));
  lua_settop(state, top);
}

void paUnloadPreloadAssets(lua_State* state, CGameEngine& engine, paLuaRef& environment, paLuaRef& assetSet) {
  if (state && environment.IsSet() && assetSet.IsSet()) {
    const int top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, environment.Get());
    const int table = lua_gettop(state);
    if (lua_istable(state, table) && PushEnvironmentFunction(state, table, kUnloadFunction)) {
      lua_rawgeti(state, LUA_REGISTRYINDEX, assetSet.Get());
      paLua::PushObject(state, paLua::GetGameEngineRecord(), &engine);
      (void)paLua::Call(state, 2, 0);
    }
    lua_settop(state, top);
  }
  // Released through the bridge, which skips a closed state.
  environment.Release();
  assetSet.Release();
}
