#include "engine/app/init_thread_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>
#include <string>

#include "engine/app/engine_lua_runtime.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/init_thread_stages.h"
#include "engine/app/preload_assets.h"
#include "engine/app/script_module_registration.h"
#include "engine/app/service_map.h"
#include "engine/app/startup_services.h"
#include "engine/core/io/local_file_system.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/panet/wire/marshaller.h"
#include "support/test_folder.h"

namespace {

TEST(InitThreadStages, TheForcedStageIsAWholeNumberAndStopsOnlyThere) {
  struct Case {
    const char* value;
    int32_t stage;
  } cases[] = {
      {nullptr, kNoForcedExit}, {"", kNoForcedExit}, {"x", kNoForcedExit}, {"3x", kNoForcedExit},
      {"0", 0},                 {"7", 7},            {"-1", -1},           {"99999999999", kNoForcedExit},
  };
  for (const Case& c : cases) EXPECT_EQ(paReadForceExitStage(c.value), c.stage) << (c.value ? c.value : "(absent)");

  EXPECT_TRUE(paShouldStopInitThread(false, 7, paInitStartupStep::ServiceMap));
  EXPECT_FALSE(paShouldStopInitThread(false, 7, paInitStartupStep::FrameTimer));
  EXPECT_FALSE(paShouldStopInitThread(false, kNoForcedExit, paInitStartupStep::Begin));
  EXPECT_TRUE(paShouldStopInitThread(true, kNoForcedExit, paInitStartupStep::Begin));
}

// The init thread over scripts in a folder (no memory packs): the
// registration modules, design maps, preload list and slider initialiser
// each leave a trace in the global table.
class InitThreadStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paDataConfigRegistry::Get().Reset();
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
    const char* const* steps = paGetRegistrationSteps();
    for (int32_t i = 0; i < kRegistrationStepCount; ++i) {
      if (!steps[i]) continue;
      WriteModule(steps[i], std::string("_G.startupLog = _G.startupLog or {}\n"
                                        "table.insert(_G.startupLog, '") + steps[i] + "')\n");
    }
    const char* maps[] = {"identitymap", "attributemap", "skillmap", "statmap", "visualdatamap"};
    for (const char* map : maps) {
      WriteModule(std::string("design.characters.") + map,
                  std::string("return { Data = { { ") + map + " = { a = { type = 'bool' } } } } }");
    }
    WriteModule("design.matchtypemap", "return { Data = { { matchtypemap = { a = { type = 'bool' } } } } }");
    WriteModule("app.sliders.initsliders",
                "function initSliders(engine) _G.sliders = getmetatable(engine) ~= nil and 'engine' end");
    WriteModule("app.preload.preloadassets",
                "function loadPreloadAssets(engine, standalone)\n"
                "  _G.preloadStandalone = standalone\n"
                "  return { names = {}, engine = engine }\n"
                "end\n"
                "function unloadPreloadAssets(set, engine) _G.unloaded = set.engine == engine end\n");

    m_switches.SetArgView("basedir", "game");
    m_context.switches = &m_switches;
    m_context.luaHeap = paTestLuaHeap();
    m_context.fileSystem = &m_files;
    m_context.scriptFileSystem = &m_files;
    m_context.usePacks = false;
    m_services.marshaller = std::make_unique<CMarshaller>();
  }
  void TearDown() override {
    m_services.preloadEnvironment.Release();
    m_services.preloadedAssets.Release();
    if (m_services.luaRuntime) m_services.luaRuntime->Close();
    paDataConfigRegistry::Get().Reset();
    m_switches.Destroy();
  }

  void WriteModule(std::string module, const std::string& text) {
    for (char& c : module) {
      if (c == '.') c = '/';
    }
    const std::string name = "game/script-game/" + module + ".lua";
    std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
    m_folder.WriteFile(name, text);
  }

  lua_State* State() const { return m_services.luaRuntime ? m_services.luaRuntime->GetState() : nullptr; }
  // tostring of a global, or "(no state)".
  std::string Global(const char* name) {
    lua_State* state = State();
    if (!state) return "(no state)";
    lua_getglobal(state, "tostring");
    lua_getglobal(state, name);
    lua_call(state, 1, 1);
    std::string text = lua_tostring(state, -1);
    lua_pop(state, 1);
    return text;
  }
  int32_t LogLength() {
    lua_State* state = State();
    if (!state) return -1;
    lua_getglobal(state, "startupLog");
    const int32_t length = lua_istable(state, -1) ? static_cast<int32_t>(lua_objlen(state, -1)) : 0;
    lua_pop(state, 1);
    return length;
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  paEnvironment m_switches;
  paGameEngine m_engine;
  paStartupServices m_services;
  paInitThreadContext m_context;
};

TEST_F(InitThreadStartupTest, AFullRunBuildsEveryStageInOrder) {
  m_switches.SetArgView("standalone", "");
  ASSERT_TRUE(paRunInitThreadStartup(m_engine, m_services, m_context));
  ASSERT_NE(State(), nullptr);
  EXPECT_EQ(LogLength(), 11);
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 6);
  EXPECT_NE(paDataConfigRegistry::Get().FindType("matchtypemap"), nullptr);
  EXPECT_NE(m_services.registrar, nullptr);
  EXPECT_GT(m_services.marshaller->GetTypeCount(), 0);
  ASSERT_NE(m_services.serviceMap, nullptr);
  EXPECT_EQ(m_services.serviceMap->Find("frameTimer"), &m_engine.GetFrameTimer());
  EXPECT_EQ(m_services.serviceMap->Find("dataConfigMap"), &paDataConfigRegistry::Get());
  EXPECT_EQ(m_services.serviceMap->Find("lua"), m_services.luaRuntime->GetHost());
  EXPECT_EQ(Global("preloadStandalone"), "true");
  EXPECT_TRUE(m_services.preloadEnvironment.IsSet());
  EXPECT_TRUE(m_services.preloadedAssets.IsSet());
  EXPECT_EQ(Global("sliders"), "engine");
  EXPECT_EQ(m_engine.GetFrameTimer().GetFrameLockPeriod(), paTime::FromSecondsDouble(1.0 / 30.0));
  EXPECT_EQ(m_services.luaRuntime->GetHost()->GetErrorMode(), paLuaErrorMode::Ask);

  // Shut-down's half: the set goes back with the engine, both references go.
  paUnloadPreloadAssets(State(), m_engine.GetLuaObject(), m_services.preloadEnvironment, m_services.preloadedAssets);
  EXPECT_EQ(Global("unloaded"), "true");
  EXPECT_FALSE(m_services.preloadEnvironment.IsSet());
  EXPECT_FALSE(m_services.preloadedAssets.IsSet());
}

TEST_F(InitThreadStartupTest, AForcedExitStopsAtItsStageWithTheEarlierStagesDone) {
  struct Case {
    const char* stage;
    bool runtime;       // the Lua state exists
    int32_t modules;    // registration modules run
    bool serviceMap;
    bool sliders;
  } cases[] = {
      {"0", false, -1, false, false}, {"1", false, -1, false, false}, {"2", true, 0, false, false},
      {"4", true, 11, false, false},  {"7", true, 11, true, false},   {"8", true, 11, true, true},
      {"9", true, 11, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    paStartupServices services;
    services.marshaller = std::make_unique<CMarshaller>();
    m_switches.SetArgView("initforceexit", c.stage);
    paDataConfigRegistry::Get().Reset();
    EXPECT_FALSE(paRunInitThreadStartup(m_engine, services, m_context));
    lua_State* state = services.luaRuntime ? services.luaRuntime->GetState() : nullptr;
    EXPECT_EQ(state != nullptr, c.runtime);
    if (state) {
      lua_getglobal(state, "startupLog");
      EXPECT_EQ(lua_istable(state, -1) ? static_cast<int32_t>(lua_objlen(state, -1)) : 0, c.modules);
      lua_getglobal(state, "sliders");
      EXPECT_EQ(lua_isstring(state, -1) != 0, c.sliders);
      lua_pop(state, 2);
    }
    EXPECT_EQ(services.serviceMap != nullptr, c.serviceMap);
    services.preloadEnvironment.Release();
    services.preloadedAssets.Release();
    if (services.luaRuntime) services.luaRuntime->Close();
  }
}

TEST_F(InitThreadStartupTest, AQuitRequestStopsBeforeAnyScriptAndTheThreadLeavesItSet) {
  m_engine.RequestQuit();
  m_services.initContext = std::make_unique<paInitThreadContext>(m_context);
  paRunInitThread(m_engine, m_services);
  EXPECT_EQ(m_services.luaRuntime, nullptr);
  EXPECT_EQ(m_services.initContext, nullptr);
  EXPECT_TRUE(m_engine.IsQuitRequested());
}

TEST_F(InitThreadStartupTest, TheThreadFreesItsContextAndLeavesNoQuitRequestAfterSuccess) {
  m_services.initContext = std::make_unique<paInitThreadContext>(m_context);
  paRunInitThread(m_engine, m_services);
  EXPECT_EQ(m_services.initContext, nullptr);
  EXPECT_FALSE(m_engine.IsQuitRequested());
  EXPECT_EQ(LogLength(), 11);
}

}  // namespace
