#pragma once

#include <memory>

#include "engine/app/startup_flags.h"
#include "engine/app/startup_steps.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/panet/wire/marshalling_registrar.h"

// What start-up makes and shut-down destroys, in one record owned by the
// engine. Every member is null until the step that makes it has run, and
// null again once shut-down has destroyed it, so a start-up that stopped
// half-way leaves a record shut-down can tear down member by member.
//
//   paStartupServices services;
//   if (!paRunMainThreadStartup(engine, services)) ...     // main thread
//   ... paRunInitThreadStartup(engine, services, *services.initContext) ...  // "InitThread"
//   paFinishStartup(engine, services);                     // main thread, after the join
//   int32_t exitCode = paShutdownEngine(engine, services); // in the shut-down order
//
// The destructor deletes whatever is still held, latest-made first; the
// shut-down sequence is what destroys them in the order the services need.
class CAssetLoadMonitor;
class CLocationManager;
class CMarshaller;
class CMemPack;
class CMemPackmanager;
class CMetricDeltaTime;
class CSystemUIListener;
class CVersion;
class CWindow;
class paAssetManager;
class paAssetNotifier;
class paBlobManager;
class paDataConfigRegistry;
class paEngineLuaRuntime;
class paEngineResourceManagers;
class paHeap;
class paJobPool;
class paLegalScreens;
class paMemFileSystem;
class paNetPlatform;
class paServiceMap;
class paUuidGenerator;
struct paInitThreadContext;
struct paStartupExtensions;

struct paStartupServices {
  paStartupServices();
  ~paStartupServices();
  paStartupServices(const paStartupServices&) = delete;
  paStartupServices& operator=(const paStartupServices&) = delete;

  // ---- main thread, in the order made
  std::unique_ptr<paNetPlatform> netPlatform;
  // The named heaps (owned by the heap manager).
  paHeap* luaHeap = nullptr;
  paHeap* replayHeap = nullptr;
  std::unique_ptr<CWindow> window;
  // The "jobSystem" service: the job pool and its manager (workers start here).
  std::unique_ptr<paJobPool> jobManager;
  std::unique_ptr<CAssetLoadMonitor> assetLoadMonitor;
  std::unique_ptr<paAssetNotifier> assetNotifier;
  // The file systems themselves belong to the engine (GetFileSystems()).
  std::unique_ptr<paBlobManager> blobManager;
  std::unique_ptr<paMemFileSystem> memFileSystem;
  std::unique_ptr<paEngineResourceManagers> resourceManagers;
  std::unique_ptr<paAssetManager> assetManager;
  std::unique_ptr<CVersion> version;
  std::unique_ptr<CMetricDeltaTime> metricDeltaTime;
  std::unique_ptr<paLegalScreens> legalScreens;
  std::unique_ptr<CMarshaller> marshaller;
  std::unique_ptr<paUuidGenerator> uuidGenerator;
  std::unique_ptr<CLocationManager> locationManager;
  // Made last on the main thread; the init thread frees it when it ends
  // (the main thread only after joining it).
  std::unique_ptr<paInitThreadContext> initContext;

  // ---- init thread
  std::unique_ptr<CMemPackmanager> memPackManager;
  // Packs held by the pack manager.
  CMemPack* luaPack = nullptr;
  CMemPack* gameDataPack = nullptr;
  std::unique_ptr<CSystemUIListener> systemUIListener;
  // The registrar and the holder the scripts and the marshaller see.
  std::unique_ptr<CMarshallingRegistrar> registrar;
  paMarshallingRegistrarHolder registrarHolder;
  std::unique_ptr<paEngineLuaRuntime> luaRuntime;
  std::unique_ptr<paServiceMap> serviceMap;
  // The "dataConfigMap" service.
  std::unique_ptr<paDataConfigRegistry> dataConfigMap;
  paLuaRef preloadEnvironment;
  paLuaRef preloadedAssets;
  paLuaRef appFunctionsEnvironment;

  // ---- the subsystems above the shell
  // Their extensions (borrowed; null for none): called at their points of
  // "InitThread", while the service map is built, at the hand-over and in
  // shut-down.
  const paStartupExtensions* extensions = nullptr;

  // ---- decisions of start-up
  paStartupFlags flags;
  // How far main-thread start-up got: the step that failed, or Done.
  paMainStartupStep mainStartupStep = paMainStartupStep::Switches;
};
