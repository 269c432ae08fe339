#include "engine/app/script_module_registration.h"

#include <lua.hpp>

#include "engine/app/engine_lua_runtime.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/panet/wire/marshalling_registrar.h"

namespace {

constexpr const char* kPostRegistrationCallback = "postRegistrationCallback";

// Null steps are full collections.
constexpr const char* kRegistrationSteps[kRegistrationStepCount] = {
    "core.registration.core_registration",
    "base.registration.base_registration",
    "game.registration.game_registration",
    "rules.registration.rules_registration",
    "ai.registration.ai_registration",
    nullptr,
    "sim.registration.sim_registration",
    nullptr,
    "app.network.network_registration",
    "attributes.registration.attributes_registration",
    "listeners.registration.listeners_registration",
    "rendering.registration.rendering_registration",
    "app.registration.app_registration",
    nullptr,
};

}  // namespace

const char* const* paGetRegistrationSteps() { return kRegistrationSteps; }

int32_t paRegisterScriptModules(paEngineLuaRuntime& runtime, paMarshallingRegistrarHolder* registrar,
                                paQuitRequestCheck isQuitRequested, const void* context) {
  paLuaScriptHost* host = runtime.GetHost();
  if (!host) return 0;
  lua_State* state = host->GetState();
  const int top = lua_gettop(state);
  const int environment = runtime.PushNewScriptEnvironment();

  int32_t modulesRun = 0;
  bool quit = false;
  for (const char* step : kRegistrationSteps) {
    if (step) {
      if (host->RunScript(step, environment)) ++modulesRun;
    } else {
      host->FullGc();
    }
    quit = isQuitRequested && isQuitRequested(context);
    if (quit) break;
  }

  if (!quit) {
    lua_pushstring(state, kPostRegistrationCallback);
    lua_rawget(state, environment);
    if (lua_isfunction(state, -1)) {
      paLua::PushMarshallingRegistrar(state, registrar ? registrar->m_registrar : nullptr);
      // Protected, so that a mistake in the callback reaches the error
      // policy with its traceback like any other script error.
      (void)paLua::Call(state, 1, 0);
    }
  }
  lua_settop(state, top);
  return modulesRun;
}
