#include "engine/app/init_thread_startup.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <memory>

#include "engine/app/design_maps.h"
#include "engine/app/engine_file_systems.h"
#include "engine/app/engine_lua_runtime.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/init_thread_stages.h"
#include "engine/app/preload_assets.h"
#include "engine/app/resource_managers.h"
#include "engine/app/script_module_registration.h"
#include "engine/app/service_getters.h"
#include "engine/app/service_map.h"
#include "engine/app/startup_extension.h"
#include "engine/app/startup_services.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/assets/files/mem_pack.h"
#include "engine/assets/files/mem_pack_manager.h"
#include "engine/assets/platform/system_ui_listener.h"
#include "engine/core/fatal_error.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/panet/wire/marshaller.h"
#include "platform/windows/message_box.h"
#include "platform/windows/thread.h"

namespace {

constexpr const char* kForceExitSwitch = "initforceexit";
constexpr const char* kStandaloneSwitch = "standalone";
constexpr const char* kLuaMemPackSwitch = "luamempack";
constexpr const char* kUseLocalLuaSwitch = "uselocallua";
constexpr const char* kScreenshotBuildSwitch = "screenshotbuild";
constexpr const char* kNoHudSwitch = "nohud";
constexpr const char* kLuaPack = "mempacks/lua.mempack.retail";
constexpr const char* kGameDataPack = "mempacks/gamedata.mempack";
constexpr const char* kSlidersModule = "app.sliders.initsliders";
constexpr const char* kSlidersFunction = "initSliders";

// The memory packs, in load order; the game-data pack is the one waited for
// before start-up ends.
constexpr const char* kMemoryPacks[] = {
    "noesis/xamls.mempack",         "noesis/fonts.mempack",         "noesis/video.mempack",
    "mempacks/licenseddata.mempack", "particles/effects.mempack",    kGameDataPack,
    "mempacks/creditsdata.mempack",  "mempacks/careerdata.mempack",  "mempacks/heatmaps.mempack",
    "sound/ui.mempack",              "mempacks/decaldata.mempack",   "mempacks/leveldata.mempack",
    "mempacks/disposals.mempack",    "mempacks/locationdata.mempack", "mempacks/carddata.mempack",
};

// What the script host does with a Lua error during the run: reports go to
// standard error; a question goes to the system's message box (which, with
// no one to answer it, declines: the error then ends the run).
class paEngineLuaErrors final : public paLuaErrorHandler {
 public:
  void Report(const char* text) override { fprintf(stderr, "Lua error: %s\n", text); }
  bool Ask(const char* question) override {
    return platform::ShowMessageBox(question, strlen(question), "Lua error", platform::MessageBoxButtons::YesNo) ==
           platform::MessageBoxAnswer::Yes;
  }
};

// Outlives the script host, which keeps a pointer to it until it closes.
paEngineLuaErrors s_luaErrors;

bool IsQuitRequested(const void* engine) { return static_cast<const paGameEngine*>(engine)->IsQuitRequested(); }

// Polls the pack until its load has ended (loaded or failed), yielding
// between polls; false when the quit request came first.
bool WaitForPack(const paGameEngine& engine, CMemPack* pack) {
  while (!pack->IsFinishedLoading()) {
    if (engine.IsQuitRequested()) return false;
    platform::Sleep(0);
  }
  return true;
}

// The frame-rate cap the engine keeps as a period.
int32_t FrameRateCapOf(const paGameEngine& engine) {
  const int64_t period = engine.GetFramePeriod();
  return period > 0 ? static_cast<int32_t>(1'000'000 / period) : 0;
}

// Enters every service this run has made under its key; the rows of
// services it does not make stay null (their getters answer nil).
void EnterServices(paGameEngine& engine, paStartupServices& services, paInitThreadContext& context,
                   paServiceMap& map) {
  map.Set("frameTimer", &engine.GetFrameTimer());
  map.Set("perFrameMemory", &engine.GetFrameArena());
  map.Set("window", services.window.get());
  map.Set("jobSystem", services.jobManager.get());
  map.Set("assetLoadMonitor", services.assetLoadMonitor.get());
  map.Set("assetNotifier", services.assetNotifier.get());
  map.Set("assetManager", services.assetManager.get());
  map.Set("blobManager", services.blobManager.get());
  map.Set("memFileSystem", services.memFileSystem.get());
  map.Set("mempackManager", services.memPackManager.get());
  if (paEngineResourceManagers* managers = services.resourceManagers.get()) {
    map.Set("dialogueManager", managers->GetDialogueManager());
    using Kind = paEngineResourceManagers::Kind;
    for (int32_t kind = Kind::Animation; kind < Kind::kKindCount; ++kind) {
      map.Set(paEngineResourceManagers::ServiceNameOf(static_cast<Kind>(kind)), managers->Get(static_cast<Kind>(kind)));
    }
  }
  paEngineFileSystems& files = engine.GetFileSystems();
  map.Set("asyncFileSystem", files.GetAsyncFileSystem());
  map.Set("persistentLocalFileSystem", files.GetPersistentStorage());
  map.Set("version", services.version.get());
  map.Set("metricDeltaTime", services.metricDeltaTime.get());
  map.Set("locationManager", services.locationManager.get());
  map.Set("marshaller", services.marshaller.get());
  map.Set("uuidGenerator", services.uuidGenerator.get());
  map.Set("systemEventManager", context.handlers);
  map.Set("systemUIListener", services.systemUIListener.get());
  map.Set("dataConfigMap", &paDataConfigRegistry::Get());
}

// The stages of the thread's work, each answering false where start-up
// stops (the quit request, "initforceexit", or a failure).
class InitThreadRun {
 public:
  InitThreadRun(paGameEngine& engine, paStartupServices& services, paInitThreadContext& context)
      : m_engine(engine), m_services(services), m_context(context), m_switches(context.switches) {}

  bool Run() {
    m_forceExit = paReadForceExitStage(FindArg(kForceExitSwitch));
    m_services.flags.standalone = HasArg(kStandaloneSwitch);
    LoadMemoryPacks();
    if (!RunExtensions(paStartupExtensionPoint::InputDevices)) return false;
    if (Stop(paInitStartupStep::Begin)) return false;
    if (!WaitForLuaPack() || Stop(paInitStartupStep::LuaRuntime)) return false;
    if (!CreateLuaRuntime() || Stop(paInitStartupStep::ScriptSettings)) return false;
    m_host->SetErrorMode(paLuaErrorMode::Ask);
    (void)paBuildDataConfigMap(*m_host, paDataConfigRegistry::Get());
    if (!RunExtensions(paStartupExtensionPoint::ControlManager)) return false;
    CreateRegistrar();
    if (Stop(paInitStartupStep::Registrar)) return false;
    if (!RunExtensions(paStartupExtensionPoint::InputDefinitions)) return false;
    (void)paRegisterScriptModules(*m_services.luaRuntime, &m_services.registrarHolder, &IsQuitRequested, &m_engine);
    if (Stop(paInitStartupStep::ScriptModules)) return false;
    if (m_services.marshaller) CMarshaller::Build(&m_services.registrarHolder, m_state, m_services.marshaller.get());
    if (Stop(paInitStartupStep::Marshaller)) return false;
    // The allocation hooks of the JSON library are installed before the
    // program's entry, over the engine's default heap (lua_json.cpp).
    while (m_engine.HasInputFocus() && !m_engine.IsQuitRequested()) platform::Sleep(0);
    if (Stop(paInitStartupStep::InputFocus)) return false;
    if (m_context.handlers) m_services.systemUIListener = std::make_unique<CSystemUIListener>(*m_context.handlers);
    if (Stop(paInitStartupStep::InputFocus)) return false;
    BuildServiceMap();
    paLoadPreloadAssets(*m_services.luaRuntime, m_engine.GetLuaObject(), m_services.flags.standalone,
                        m_services.preloadEnvironment, m_services.preloadedAssets);
    if (Stop(paInitStartupStep::ServiceMap)) return false;
    InitialiseSliders();
    m_engine.SetHudFlags(HasArg(kScreenshotBuildSwitch), HasArg(kNoHudSwitch));
    if (m_switches) m_engine.GetFrameTimer().Configure(*m_switches, FrameRateCapOf(m_engine));
    if (Stop(paInitStartupStep::FrameTimer)) return false;
    m_host->FullGc();
    return WaitForGameData() && !Stop(paInitStartupStep::GameData);
  }

 private:
  const char* FindArg(const char* name) const {
    const paString* value = m_switches ? m_switches->FindArg(name) : nullptr;
    return value ? value->GetText() : nullptr;
  }
  bool HasArg(const char* name) const { return m_switches && m_switches->ArgExists(name); }
  bool Stop(paInitStartupStep stage) const {
    return paShouldStopInitThread(m_engine.IsQuitRequested(), m_forceExit, stage);
  }

  // Every extension at `point`, in list order; the first that fails stops
  // start-up (what it and the others made so far goes in shut-down).
  bool RunExtensions(paStartupExtensionPoint point) {
    const paStartupExtensions* extensions = m_services.extensions;
    if (!extensions) return true;
    for (int32_t i = 0; i < extensions->count; ++i) {
      if (!extensions->items[i]->OnInitThreadPoint(point, m_context)) {
        fprintf(stderr, "A start-up extension failed at point %d\n", static_cast<int>(point));
        return false;
      }
    }
    return true;
  }

  // The pack manager and the fifteen packs, then the Lua pack when the
  // scripts come from it. A run without a memory file system (scripts and
  // data from folders) loads none.
  void LoadMemoryPacks() {
    paMemFileSystem* files = m_context.memoryFileSystem;
    if (!files) return;
    m_services.memPackManager = std::make_unique<CMemPackmanager>(files);
    for (const char* name : kMemoryPacks) {
      CMemPack* pack = m_services.memPackManager->Load(name);
      if (strcmp(name, kGameDataPack) == 0) m_services.gameDataPack = pack;
    }
    const bool scriptsFromPack = (m_context.usePacks && !HasArg(kUseLocalLuaSwitch)) || HasArg(kLuaMemPackSwitch);
    if (scriptsFromPack) m_services.luaPack = m_services.memPackManager->Load(kLuaPack);
  }

  // Waits for the Lua pack's load to end. A pack that failed leaves the
  // game without its scripts: the fatal stop.
  bool WaitForLuaPack() {
    CMemPack* pack = m_services.luaPack;
    if (!pack) return true;
    if (!WaitForPack(m_engine, pack)) return false;
    if (pack->HasFailed()) {
      fprintf(stderr, "The Lua memory pack %s could not be loaded\n", kLuaPack);
      paFatalError();
    }
    return true;
  }

  bool CreateLuaRuntime() {
    m_services.luaRuntime = std::make_unique<paEngineLuaRuntime>();
    if (!m_switches) return false;
    m_host = m_services.luaRuntime->Create(m_switches->AsSwitchLookup(), m_context.usePacks, m_context.luaHeap, m_context.fileSystem,
                                           m_context.scriptFileSystem, &s_luaErrors);
    if (!m_host) {
      fprintf(stderr, "The Lua runtime could not be created\n");
      return false;
    }
    m_state = m_host->GetState();
    lua_pushvalue(m_state, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(m_state);
    lua_settop(m_state, 0);
    m_engine.SetScriptHost(m_host);
    return true;
  }

  void CreateRegistrar() {
    m_services.registrar = std::make_unique<CMarshallingRegistrar>();
    m_services.registrarHolder.m_registrar = m_services.registrar.get();
    CMarshallingRegistrar::RegisterNativeTypes(&m_services.registrarHolder);
  }

  void BuildServiceMap() {
    m_services.serviceMap = std::make_unique<paServiceMap>();
    EnterServices(m_engine, m_services, m_context, *m_services.serviceMap);
    if (const paStartupExtensions* extensions = m_services.extensions) {
      for (int32_t i = 0; i < extensions->count; ++i) extensions->items[i]->EnterServices(*m_services.serviceMap);
    }
    const paServiceMapRoots roots{m_host, nullptr, m_switches};
    // False only says that some service's class is not bound: its getter
    // answers nil, as for a service this run does not make.
    (void)paBuildServiceMap(m_state, *m_services.serviceMap, roots, m_context.fileSystem);
  }

  // Runs the slider initialiser in an environment the runtime keeps and
  // calls its "initSliders" with the engine object.
  void InitialiseSliders() {
    const int top = lua_gettop(m_state);
    const int environment = m_services.luaRuntime->PushNewScriptEnvironment();
    if (m_host->RunScript(kSlidersModule, environment)) {
      lua_getfield(m_state, environment, kSlidersFunction);
      if (lua_isfunction(m_state, -1)) {
        paLua::PushObject(m_state, paLua::GetGameEngineRecord(), &m_engine.GetLuaObject());
        (void)paLua::Call(m_state, 1, 0);
      }
    }
    lua_settop(m_state, top);
  }

  // Waits for the game-data pack; one that failed ends start-up.
  bool WaitForGameData() {
    CMemPack* pack = m_services.gameDataPack;
    if (!pack) return true;
    if (!WaitForPack(m_engine, pack)) return false;
    if (pack->HasFailed()) {
      fprintf(stderr, "The game data pack %s could not be loaded\n", kGameDataPack);
      return false;
    }
    return true;
  }

  paGameEngine& m_engine;
  paStartupServices& m_services;
  paInitThreadContext& m_context;
  paEnvironment* m_switches;
  int32_t m_forceExit = kNoForcedExit;
  paLuaScriptHost* m_host = nullptr;
  lua_State* m_state = nullptr;
};

}  // namespace

bool paRunInitThreadStartup(paGameEngine& engine, paStartupServices& services, paInitThreadContext& context) {
  return InitThreadRun(engine, services, context).Run();
}

void paRunInitThread(paGameEngine& engine, paStartupServices& services) {
  const bool started = services.initContext && paRunInitThreadStartup(engine, services, *services.initContext);
  services.initContext.reset();
  // Success saw the quit request clear at the last stage check; a request
  // made since stays.
  if (!started) engine.RequestQuit();
}

void paInitThreadMain(void* engine) {
  auto& running = *static_cast<paGameEngine*>(engine);
  paRunInitThread(running, running.GetStartupServices());
}
