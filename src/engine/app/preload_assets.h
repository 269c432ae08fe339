#pragma once

// The preloaded assets: what the scripts want loaded for the whole run,
// asked of the module "app.preload.preloadassets" once the service map
// exists, and handed back to it at shut-down.
//
//   paLoadPreloadAssets(runtime, engine.GetLuaObject(), standalone,
//                       services.preloadEnvironment, services.preloadedAssets);
//   ...
//   paUnloadPreloadAssets(runtime.GetState(), engine.GetLuaObject(),
//                         services.preloadEnvironment, services.preloadedAssets);
//
// Lua:
//   function loadPreloadAssets(engine, standalone) ... return assetSet end
//   function unloadPreloadAssets(assetSet, engine) ... end

class CGameEngine;
class paEngineLuaRuntime;
class paLuaRef;
struct lua_State;

// Runs the module in a new script environment the runtime keeps, then, when
// the environment defines "loadPreloadAssets", calls it protected with the
// engine object and `standalone`, expecting one result. `environment` takes
// a reference to the environment table; `assetSet` one to the result when
// the call succeeded (each replacing what it held). A module that cannot be
// run still leaves the environment held. The runtime must be open.
void paLoadPreloadAssets(paEngineLuaRuntime& runtime, CGameEngine& engine, bool standalone, paLuaRef& environment,
                         paLuaRef& assetSet);

// When both references are held and the environment defines
// "unloadPreloadAssets", calls it protected with the asset set and the
// engine object; then releases both references, whatever was called. A null
// state (the runtime already closed) calls nothing. Leaves the stack as it
// was.
void paUnloadPreloadAssets(lua_State* state, CGameEngine& engine, paLuaRef& environment, paLuaRef& assetSet);
