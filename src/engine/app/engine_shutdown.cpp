#include "engine/app/engine_shutdown.h"

#include <lua.hpp>

#include "engine/app/app_version.h"
#include "engine/app/engine_lua_runtime.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/legal_screens.h"
#include "engine/app/location_manager.h"
#include "engine/app/metric_delta_time.h"
#include "engine/app/net_platform.h"
#include "engine/app/preload_assets.h"
#include "engine/app/resource_managers.h"
#include "engine/app/resource_shut_down.h"
#include "engine/app/service_map.h"
#include "engine/app/startup_extension.h"
#include "engine/app/startup_services.h"
#include "engine/app/window.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/assets/files/mem_pack_manager.h"
#include "engine/assets/platform/system_ui_listener.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/scope.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/panet/wire/marshaller.h"

namespace {

// The exit code of a run without a test configuration.
constexpr int32_t kNormalExitCode = 0;

// Loads in flight end before anything they load into goes.
void FlushLoads(paStartupServices& services) {
  if (services.assetNotifier) services.assetNotifier->FlushPendingLoads();
  if (services.blobManager) services.blobManager->Stop();
  if (CAssetLoadMonitor* monitor = services.assetLoadMonitor.get()) {
    for (int32_t i = 0; i < monitor->GetCount(); ++i) monitor->GetSource(i)->FlushPendingLoads();
  }
}

// The references the record still holds go while Lua still runs (a start-up
// that stopped early never reached the steps that release them), then Lua.
void CloseLua(paGameEngine& engine, paStartupServices& services) {
  services.preloadEnvironment.Release();
  services.preloadedAssets.Release();
  services.appFunctionsEnvironment.Release();
  if (services.luaRuntime) services.luaRuntime->Close();
  services.luaRuntime.reset();
  engine.SetScriptHost(nullptr);
}

}  // namespace

int32_t paShutdownEngine(paGameEngine& engine, paStartupServices& services) {
  // The frame does not run again; its service slots point into what goes.
  engine.GetServices() = paEngineServices{};

  // The init thread's context (the thread has been joined), legal screens.
  services.initContext.reset();
  services.legalScreens.reset();

  FlushLoads(services);

  // The current state exits with no next state while every service it may
  // use still exists.
  engine.GetStateMachine().ClearState(&engine.GetLuaObject());

  // The preloaded assets go back to the scripts (Lua is closed further down,
  // the references are released there when this did not run).
  lua_State* state = services.luaRuntime ? services.luaRuntime->GetState() : nullptr;
  paUnloadPreloadAssets(state, engine.GetLuaObject(), services.preloadEnvironment, services.preloadedAssets);

  if (services.serviceMap) services.serviceMap->Clear();
  services.serviceMap.reset();

  // The extensions' services (input: the control manager, then the device
  // manager, which joins its thread), once neither the frame's slots nor
  // the map can reach them; also after a start-up that stopped half-way.
  if (const paStartupExtensions* extensions = services.extensions) {
    for (int32_t i = 0; i < extensions->count; ++i) extensions->items[i]->Shutdown(engine.GetServices());
  }

  services.locationManager.reset();
  services.systemUIListener.reset();

  // The design types live in the process-wide registry (their records keep
  // their type's index in it); the engine's run ends with them.
  services.dataConfigMap.reset();
  paDataConfigRegistry::Get().Reset();
  if (services.registrar) services.registrar->Clear();
  services.registrarHolder.m_registrar = nullptr;
  services.registrar.reset();

  if (services.netPlatform) services.netPlatform->Shutdown();
  services.netPlatform.reset();
  services.version.reset();

  CloseLua(engine, services);

  services.uuidGenerator.reset();

  engine.SetAssetServices(nullptr, nullptr);
  services.assetManager.reset();

  // The packs, the file threads, the resource managers, the blob reader and
  // the file systems, in their own order. Everything there tells the asset
  // notifier of the loads it drops, so it goes before the notifier; the job
  // workers its reads and decompressions run on go after.
  services.luaPack = nullptr;
  services.gameDataPack = nullptr;
  services.memPackManager.reset();
  engine.SetAsyncFileSystem(nullptr);
  engine.SetStreamingInstall(nullptr);
  paResourceServices resources;
  resources.memFileSystem = &services.memFileSystem;
  resources.fileSystems = &engine.GetFileSystems();
  resources.managers = services.resourceManagers.get();
  resources.blobManager = &services.blobManager;
  paDestroyResourceManagers(resources);
  services.resourceManagers.reset();
  services.assetNotifier.reset();
  services.assetLoadMonitor.reset();

  // The job workers, the window, the marshaller.
  if (services.jobManager) services.jobManager->Shutdown();
  services.jobManager.reset();
  engine.SetWindow(nullptr);
  services.window.reset();
  services.marshaller.reset();

  engine.GetFrameArena().Reset();

  const int32_t exitCode = kNormalExitCode;
  services.metricDeltaTime.reset();
  return exitCode;
}
