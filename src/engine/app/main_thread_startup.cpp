#include "engine/app/main_thread_startup.h"

#include <cstdio>
#include <cstring>

#include "engine/app/app_version.h"
#include "engine/app/blob_packs_start_up.h"
#include "engine/app/build_types.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/legal_screens.h"
#include "engine/app/location_manager.h"
#include "engine/app/metric_delta_time.h"
#include "engine/app/resource_managers.h"
#include "engine/app/startup_services.h"
#include "engine/app/startup_switches.h"
#include "engine/app/steam_net_platform.h"
#include "engine/app/window_description.h"
#include "engine/app/working_directory.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/assets/platform/game_constants.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/panet/wire/marshaller.h"

namespace {

constexpr const char* kAssetManagerName = "Game";

// The online-platform layer of every online type without one of its own:
// every operation does nothing.
class paInertNetPlatform final : public paNetPlatform {
 public:
  void Initialise() override {}
  void Shutdown() override {}
  int32_t GetPlatformType() const override { return 0; }
  bool IsSignedIn() const override { return false; }
};

// The named heap, made once per process: a second engine in the same
// process (and every test) reuses it rather than using up the heap slots.
paHeap* FindOrCreateHeap(const char* name) {
  paHeapManager& heaps = paHeapManager::Get();
  for (int32_t i = 0; i < heaps.GetHeapCount(); ++i) {
    paHeap* heap = heaps.GetHeap(i);
    if (heap && strcmp(heap->GetName(), name) == 0) return heap;
  }
  return heaps.CreateHeap(name, 0);
}

// The job manager takes 1 to 32 workers; anything else would stop the program.
int32_t ClampWorkers(int32_t count) {
  return count < 1 ? 1 : count > paJobManager::kMaxWorkers ? paJobManager::kMaxWorkers : count;
}

// File systems, blob packs, the memory file system and the resource
// managers, each hooked to the monitor and the frame.
bool CreateResources(paGameEngine& engine, const CIGameConstants& constants, paStartupServices& services) {
  const paSwitchLookup& switches = engine.GetSwitches()->AsSwitchLookup();
  paEngineFileSystems& files = engine.GetFileSystems();
  if (!files.IsStarted()) files.Start(switches, nullptr, constants.GetProductName());
  if (!files.IsStarted()) return false;
  engine.SetAsyncFileSystem(files.GetAsyncFileSystem());

  if (!paStartBlobPacks(switches, files, services.jobManager.get(), &services.blobManager)) {
    fprintf(stderr, "The data packs (%s) could not be opened\n", kBlobSetFileName);
    return false;
  }

  // The scripts' file system: the working folder's (no sync client here).
  const char* orderFile = switches.FindArg(paMemFileSystem::kOrderFileSwitch);
  services.memFileSystem = std::make_unique<paMemFileSystem>(
      services.blobManager.get(), files.GetWorkingFolderFileSystem(), services.jobManager.get(),
      services.assetNotifier.get(), orderFile ? paString::FromCString(orderFile) : paString());

  services.resourceManagers = std::make_unique<paEngineResourceManagers>();
  if (!services.resourceManagers->Create(services.blobManager.get(), services.assetNotifier.get(),
                                         services.assetLoadMonitor.get())) {
    return false;
  }
  paEngineServices& slots = engine.GetServices();
  using Kind = paEngineResourceManagers::Kind;
  const paEngineResourceManagers& managers = *services.resourceManagers;
  slots.dialogueManager = managers.GetService(Kind::Dialogue);
  slots.animationManager = managers.GetService(Kind::Animation);
  slots.motionSetManager = managers.GetService(Kind::MotionSet);
  slots.actionSetManager = managers.GetService(Kind::ActionSet);
  slots.infoGridManager = managers.GetService(Kind::InfoGrid);
  slots.naturalMovementManager = managers.GetService(Kind::NaturalMovement);
  slots.animUnitManager = managers.GetService(Kind::AnimUnit);
  slots.collisionBlobLoader = managers.GetService(Kind::CollisionBlob);
  return services.assetLoadMonitor->Add(services.memFileSystem.get());
}

std::unique_ptr<paInitThreadContext> BuildInitThreadContext(paGameEngine& engine, CSystemEventManager* events,
                                                            paStartupServices& services) {
  auto context = std::make_unique<paInitThreadContext>();
  paEngineFileSystems& files = engine.GetFileSystems();
  context->assetManager = services.assetManager.get();
  context->assetNotifier = services.assetNotifier.get();
  context->jobManager = services.jobManager.get();
  context->blobManager = services.blobManager.get();
  context->fileSystem = services.memFileSystem.get();
  // The remote file system when the scripts come from the development
  // machine, else the memory file system (which falls back on the disk).
  CFileSystem* remoteScripts = files.GetRemoteScriptFileSystem();
  context->scriptFileSystem = remoteScripts ? remoteScripts : services.memFileSystem.get();
  context->localFileSystem = files.GetUnrootedFileSystem();
  context->assetLoadMonitor = services.assetLoadMonitor.get();
  context->handlers = events;
  context->luaHeap = services.luaHeap;
  context->memoryFileSystem = services.memFileSystem.get();
  context->workingDirectory = services.flags.workingDirectory;
  context->remoteScripts = services.flags.remoteScripts;
  context->noMode = services.flags.noMode;
  context->usePacks = services.flags.usePacks;
  context->switches = engine.GetSwitches();
  return context;
}

}  // namespace

bool paRunMainThreadStartup(paGameEngine& engine, const CIGameConstants& constants, CSystemEventManager* events,
                            paStartupServices& services) {
  paEnvironment* switches = engine.GetSwitches();
  services.mainStartupStep = paMainStartupStep::Switches;
  if (!switches) return false;
  const paSwitchLookup& lookup = switches->AsSwitchLookup();

  paAddStartupSwitches(*switches, constants.GetCodeName());
  engine.SetOffline(switches->ArgExists("noonline"));
  services.flags = paReadStartupFlags(lookup, constants.GetGameName());

  services.mainStartupStep = paMainStartupStep::NetPlatform;
  if (paGetZedaziType() == EZedaziType::Steam) {
    services.netPlatform = std::make_unique<paSteamNetPlatform>();
  } else {
    services.netPlatform = std::make_unique<paInertNetPlatform>();
  }
  services.netPlatform->Initialise();

  services.metricDeltaTime = std::make_unique<CMetricDeltaTime>();
  engine.GetServices().frameMetric = services.metricDeltaTime.get();

  services.mainStartupStep = paMainStartupStep::Heaps;
  services.luaHeap = FindOrCreateHeap("lua");
  services.replayHeap = FindOrCreateHeap("replay");

  services.mainStartupStep = paMainStartupStep::WorkingDirectory;
  if (!paSetWorkingDirectory(lookup, &services.flags.workingDirectory)) return false;

  services.mainStartupStep = paMainStartupStep::Window;
  const paWindowDescription description = paDescribeWindow(lookup, paWindowSettings{});
  engine.SetFrameRateCap(description.frameRateCap);
  services.window = std::make_unique<CWindow>();
  engine.SetWindow(services.window.get());

  services.mainStartupStep = paMainStartupStep::Jobs;
  paJobRegistry::Build();
  services.jobManager = std::make_unique<paJobPool>(ClampWorkers(engine.GetJobWorkerCount()));
  services.assetLoadMonitor = std::make_unique<CAssetLoadMonitor>();
  services.assetNotifier = std::make_unique<paAssetNotifier>();
  if (!services.assetLoadMonitor->Add(services.assetNotifier.get())) return false;

  services.mainStartupStep = paMainStartupStep::Resources;
  if (!CreateResources(engine, constants, services)) return false;

  services.mainStartupStep = paMainStartupStep::AssetManager;
  services.assetManager =
      std::make_unique<paAssetManager>(kAssetManagerName, nullptr, nullptr, services.memFileSystem.get(),
                                       services.blobManager.get(), services.assetNotifier.get());
  if (!services.assetLoadMonitor->Add(services.assetManager.get())) return false;
  engine.SetAssetServices(services.assetManager.get(), services.assetNotifier.get());

  services.mainStartupStep = paMainStartupStep::Version;
  services.version = std::make_unique<CVersion>(services.blobManager.get());
  services.version->WaitForRead();

  services.mainStartupStep = paMainStartupStep::LegalScreens;
  // No texture manager headless: the sequence runs with no pictures.
  services.legalScreens = std::make_unique<paLegalScreens>(nullptr, services.flags.standalone);
  engine.GetServices().legalScreens = services.legalScreens.get();
  services.version->ApplyOverride(lookup);

  services.mainStartupStep = paMainStartupStep::Network;
  services.marshaller = std::make_unique<CMarshaller>();
  services.uuidGenerator = std::make_unique<paUuidGenerator>();

  services.mainStartupStep = paMainStartupStep::Locations;
  services.locationManager = std::make_unique<CLocationManager>();

  services.mainStartupStep = paMainStartupStep::InitContext;
  services.initContext = BuildInitThreadContext(engine, events, services);

  services.mainStartupStep = paMainStartupStep::Done;
  return true;
}
