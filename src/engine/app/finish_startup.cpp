#include "engine/app/finish_startup.h"

#include <lua.hpp>

#include "engine/app/app_version.h"
#include "engine/app/environment.h"
#include "engine/app/first_state.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/startup_extension.h"
#include "engine/app/startup_services.h"
#include "engine/luabind/lua_runtime.h"

namespace {

// Enters the first state with the application functions' environment on the
// stack below the state's arguments, as the scripts expect it there.
void EnterFirstState(paGameEngine& engine, paStartupServices& services, const paEnvironment& switches) {
  paLuaScriptHost* host = paLuaScriptHost::Get();
  lua_State* state = host ? host->GetState() : nullptr;
  if (!state) return;
  const int top = lua_gettop(state);
  if (services.appFunctionsEnvironment.IsSet()) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, services.appFunctionsEnvironment.Get());
  } else {
    lua_pushnil(state);
  }
  static_cast<void>(paEnterFirstState(engine.GetLuaObject(), switches,
                                      services.version ? services.version->GetText() : ""));
  lua_settop(state, top);
}

}  // namespace

void paFinishStartup(paGameEngine& engine, paStartupServices& services) {
  // "InitThread" has been joined: a context it did not free is ours now.
  services.initContext.reset();

  if (!engine.IsQuitRequested()) {
    // The services the extensions made reach the frame only now, with
    // "InitThread" joined: the frame never sees a half-made one.
    if (const paStartupExtensions* extensions = services.extensions) {
      for (int32_t i = 0; i < extensions->count; ++i) extensions->items[i]->HandOver(engine.GetServices());
    }
    if (const paEnvironment* switches = engine.GetSwitches()) {
      EnterFirstState(engine, services, *switches);
    } else {
      const paEnvironment none;
      EnterFirstState(engine, services, none);
    }
    // Full frames from now on; a frame that finds no state ends the program.
    engine.FinishStartup();
  }
  services.appFunctionsEnvironment.Release();
}
