#include "engine/app/engine_shutdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/app/app_version.h"
#include "engine/app/engine_lua_runtime.h"
#include "engine/app/environment.h"
#include "engine/app/finish_startup.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/location_manager.h"
#include "engine/app/metric_delta_time.h"
#include "engine/app/startup_services.h"
#include "engine/app/window.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/asset_notifier.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/panet/wire/marshaller.h"
#include "support/test_folder.h"

namespace {

std::vector<std::string> g_notes;

// note(text): what the scripts did, kept where a test can read it after Lua
// has closed.
int Note(lua_State* state) {
  g_notes.emplace_back(luaL_checkstring(state, 1));
  return 0;
}

// An engine and a start-up record over a Lua runtime whose scripts live in
// a temporary folder: the front end's first state and a preload module.
class StartupEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notes.clear();
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
    ASSERT_TRUE(switches.SetArgView("basedir", "game"));
    engine.SetSwitches(&switches);
    WriteScript("app/frontend/frontendonceonly_state", R"(
      local S = {}
      S.__index = S
      function S:enter(machine, engine, time, a, b) note('enter ' .. a.version .. ' ' .. a.platform) end
      function S:exit(engine, hasNext) note('exit ' .. tostring(hasNext)) end
      _BOOT = 'boot'
      function boot() local o = setmetatable({ __type = 'FrontEnd' }, S); CLuaState.init(o); return o end
    )");
  }
  void TearDown() override {
    static_cast<void>(paShutdownEngine(engine, services));
    switches.Destroy();
  }

  void WriteScript(const std::string& path, const std::string& text) {
    const std::string name = "game/script-game/" + path + ".lua";
    std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
    m_folder.WriteFile(name, text);
  }

  // The Lua runtime with every class bound, "note", and the engine object
  // as the global "luaEngine".
  void StartLua() {
    services.luaRuntime = std::make_unique<paEngineLuaRuntime>();
    ASSERT_NE(services.luaRuntime->Create(switches.AsSwitchLookup(), false, paTestLuaHeap(), &m_files, nullptr,
                                          &m_handler),
              nullptr);
    L = services.luaRuntime->GetState();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(L);
    lua_settop(L, 0);
    lua_register(L, "note", Note);
    paLua::PushObject(L, paLua::GetGameEngineRecord(), &engine.GetLuaObject());
    lua_setglobal(L, "luaEngine");
  }

  // Runs a chunk that must succeed.
  void Run(const char* chunk) {
    ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }

  // A registry reference to the value the chunk returns.
  void Keep(const char* chunk, paLuaRef& ref) {
    ASSERT_EQ(luaL_loadstring(L, chunk), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    ref.Adopt(luaL_ref(L, LUA_REGISTRYINDEX));
  }

  paGameEngine engine;
  paEnvironment switches;
  paStartupServices services;
  lua_State* L = nullptr;

 private:
  paTestFolder m_folder;
  paLocalFileSystem m_files;
  paTestErrorHandler m_handler;
};

TEST_F(StartupEndTest, FinishingEntersTheFrontEndWithTheVersionAndMarksStartupFinished) {
  StartLua();
  services.version = std::make_unique<CVersion>(nullptr);
  services.version->SetText("1.0.3 build 7", 13);
  services.initContext = std::make_unique<paInitThreadContext>();
  Keep("return {}", services.appFunctionsEnvironment);

  paFinishStartup(engine, services);
  EXPECT_EQ(services.initContext, nullptr);
  EXPECT_FALSE(services.appFunctionsEnvironment.IsSet());
  EXPECT_TRUE(engine.IsStartupFinished());
  ASSERT_NE(engine.GetStateMachine().GetCurrentState(), nullptr);
  EXPECT_STREQ(engine.GetStateMachine().GetCurrentState()->GetName(), "FrontEnd");
  EXPECT_EQ(g_notes, (std::vector<std::string>{"enter 1.0.3 build 7 win32"}));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(StartupEndTest, FinishingAfterAQuitRequestEntersNothing) {
  StartLua();
  services.initContext = std::make_unique<paInitThreadContext>();
  Keep("return {}", services.appFunctionsEnvironment);
  engine.RequestQuit();

  paFinishStartup(engine, services);
  EXPECT_EQ(services.initContext, nullptr);
  EXPECT_FALSE(services.appFunctionsEnvironment.IsSet());
  EXPECT_FALSE(engine.IsStartupFinished());
  EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), nullptr);
  EXPECT_TRUE(g_notes.empty());
}

// Without a Lua runtime there is no state to enter: start-up still ends,
// and the first frame finds no state and ends the program.
TEST_F(StartupEndTest, FinishingWithoutLuaMarksStartupFinishedWithNoState) {
  paFinishStartup(engine, services);
  EXPECT_TRUE(engine.IsStartupFinished());
  EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), nullptr);
}

TEST_F(StartupEndTest, ShutdownExitsTheStateThenHandsThePreloadedAssetsBackThenClosesLua) {
  StartLua();
  paFinishStartup(engine, services);
  Keep(R"(
    local env = setmetatable({}, { __index = _G })
    function env.unloadPreloadAssets(set, engine)
      note('unload ' .. set.name .. ' ' .. tostring(engine == luaEngine))
    end
    return env
  )",
       services.preloadEnvironment);
  Keep("return { name = 'preloaded' }", services.preloadedAssets);
  services.version = std::make_unique<CVersion>(nullptr);
  engine.SetScriptHost(services.luaRuntime->GetHost());

  EXPECT_EQ(paShutdownEngine(engine, services), 0);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"enter  win32", "exit false", "unload preloaded true"}));
  EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), nullptr);
  EXPECT_EQ(services.luaRuntime, nullptr);
  EXPECT_EQ(paLuaScriptHost::Get(), nullptr);
  EXPECT_FALSE(services.preloadEnvironment.IsSet());
  EXPECT_FALSE(services.preloadedAssets.IsSet());
  EXPECT_EQ(services.version, nullptr);
}

TEST_F(StartupEndTest, WithoutAnUnloadFunctionNothingIsCalledAndBothReferencesGo) {
  StartLua();
  Keep("return setmetatable({}, { __index = _G })", services.preloadEnvironment);
  Keep("return {}", services.preloadedAssets);
  EXPECT_EQ(paShutdownEngine(engine, services), 0);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_FALSE(services.preloadEnvironment.IsSet());
  EXPECT_FALSE(services.preloadedAssets.IsSet());
}

// A start-up that stopped half-way: shut-down destroys what exists and
// nothing else, and a second shut-down finds nothing to do.
TEST_F(StartupEndTest, ShutdownOfAHalfMadeRecordDestroysWhatExistsAndRepeatsHarmlessly) {
  services.window = std::make_unique<CWindow>();
  engine.SetWindow(services.window.get());
  services.jobManager = std::make_unique<paJobPool>(2);
  services.assetLoadMonitor = std::make_unique<CAssetLoadMonitor>();
  services.assetNotifier = std::make_unique<paAssetNotifier>();
  ASSERT_TRUE(services.assetLoadMonitor->Add(services.assetNotifier.get()));
  engine.SetAssetServices(nullptr, services.assetNotifier.get());
  services.version = std::make_unique<CVersion>(nullptr);
  services.metricDeltaTime = std::make_unique<CMetricDeltaTime>();
  engine.GetServices().frameMetric = services.metricDeltaTime.get();
  services.locationManager = std::make_unique<CLocationManager>();
  services.uuidGenerator = std::make_unique<paUuidGenerator>();
  services.marshaller = std::make_unique<CMarshaller>();
  services.initContext = std::make_unique<paInitThreadContext>();

  EXPECT_EQ(paShutdownEngine(engine, services), 0);
  EXPECT_EQ(services.window, nullptr);
  EXPECT_EQ(engine.GetWindow(), nullptr);
  EXPECT_EQ(services.jobManager, nullptr);
  EXPECT_EQ(services.assetLoadMonitor, nullptr);
  EXPECT_EQ(services.assetNotifier, nullptr);
  EXPECT_EQ(services.version, nullptr);
  EXPECT_EQ(services.metricDeltaTime, nullptr);
  EXPECT_EQ(engine.GetServices().frameMetric, nullptr);
  EXPECT_EQ(services.locationManager, nullptr);
  EXPECT_EQ(services.uuidGenerator, nullptr);
  EXPECT_EQ(services.marshaller, nullptr);
  EXPECT_EQ(services.initContext, nullptr);

  EXPECT_EQ(paShutdownEngine(engine, services), 0);
}

}  // namespace
