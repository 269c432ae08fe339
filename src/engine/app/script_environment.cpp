#include "engine/app/script_environment.h"

#include <lua.hpp>

#include "engine/luabind/lua_runtime.h"

int paPushScriptEnvironment(lua_State* state) {
  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  return lua_gettop(state);
}

bool paRunModuleInEnvironment(paLuaScriptHost& host, const char* moduleName, int environmentIndex, int resultCount) {
  lua_State* state = host.GetState();
  paLuaModuleSource* loader = host.GetLoader();
  if (!state || !loader) return false;
  if (environmentIndex < 0 && environmentIndex > LUA_REGISTRYINDEX) {
    environmentIndex = lua_gettop(state) + environmentIndex + 1;
  }
  const int top = lua_gettop(state);
  const int32_t pushed = loader->LoadPackage(state, moduleName, false);
  if (pushed != 1 || !lua_isfunction(state, -1)) {
    const char* text = pushed > 1 ? lua_tostring(state, -1) : nullptr;
    paLuaErrorText error;
    if (text) {
      error.Assign(text);
    } else {
      error.Format("Could not open package %s", moduleName);
    }
    lua_settop(state, top);
    (void)host.HandleError(paLua::RewriteTraceback(error.c_str()));
    return false;
  }
  lua_pushvalue(state, environmentIndex);
  lua_setfenv(state, -2);
  if (!paLua::Call(state, 0, resultCount)) {
    lua_settop(state, top);
    return false;
  }
  return true;
}
