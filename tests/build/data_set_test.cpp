// The program's data set as the build wrote it (build/data): every blob start-up
// asks for by name is in the blob set, and the script modules, read back from
// the script pack through the engine's own loader, compile and do what start-up
// relies on. A missing blob or a broken module fails here rather than stopping
// the program.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_script_loader.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/thread.h"

namespace {

constexpr const char* kScriptPack = "mempacks/lua.mempack.retail";
// The "basedir" the program starts with; the loader adds "script-game".
constexpr const char* kBaseDir = "velora26/src";

// Every blob start-up reads by name, the script pack first.
constexpr const char* kBlobNames[] = {
    kScriptPack,
    "version.bin",
    "animations/animunit.animunit",
    "noesis/xamls.mempack",
    "noesis/fonts.mempack",
    "noesis/video.mempack",
    "mempacks/licenseddata.mempack",
    "particles/effects.mempack",
    "mempacks/gamedata.mempack",
    "mempacks/creditsdata.mempack",
    "mempacks/careerdata.mempack",
    "mempacks/heatmaps.mempack",
    "sound/ui.mempack",
    "mempacks/decaldata.mempack",
    "mempacks/leveldata.mempack",
    "mempacks/disposals.mempack",
    "mempacks/locationdata.mempack",
    "mempacks/carddata.mempack",
};

// The registration modules in the engine's order, with the name each records.
struct RegistrationModule {
  const char* module;
  const char* logged;
};
constexpr RegistrationModule kRegistration[] = {
    {"core.registration.core_registration", "core"},
    {"base.registration.base_registration", "base"},
    {"game.registration.game_registration", "game"},
    {"rules.registration.rules_registration", "rules"},
    {"ai.registration.ai_registration", "ai"},
    {"sim.registration.sim_registration", "sim"},
    {"app.network.network_registration", "app.network"},
    {"attributes.registration.attributes_registration", "attributes"},
    {"listeners.registration.listeners_registration", "listeners"},
    {"rendering.registration.rendering_registration", "rendering"},
    {"app.registration.app_registration", "app"},
};

// The design maps the data-config map is built from, with the type each adds.
struct DesignMap {
  const char* module;
  const char* type;
};
constexpr DesignMap kDesignMaps[] = {
    {"design.characters.identitymap", "CharacterIdentity"},
    {"design.characters.attributemap", "CharacterAttributes"},
    {"design.characters.skillmap", "CharacterSkills"},
    {"design.characters.statmap", "CharacterStats"},
    {"design.characters.visualdatamap", "CharacterVisualData"},
    {"design.matchtypemap", "MatchType"},
};

// The module name of a source below the scripts' source folder:
// "core/registration/core_registration.lua" is core.registration.core_registration.
std::string ModuleNameOf(const std::filesystem::path& relative) {
  std::string name = relative.generic_string();
  name.resize(name.size() - 4);  // ".lua"
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

// Waits for a read or a pack load; false after ten seconds.
template <typename Done>
bool WaitFor(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The data folder read as the program reads it: the blob set's index, the
// blob manager over it, the memory file system with the script pack loaded,
// the script loader's standard roots over it and a script host.
class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    m_disk.SetRoot(DECIDER_TEST_DATA_FOLDER);
    m_pool = std::make_unique<paJobPool>(1);
    m_blobs = std::make_unique<paBlobManager>(&m_disk, true, m_pool.get());
    ASSERT_TRUE(m_blobs->AddBlobset("data-0.blobset.pc")) << "no blob set in " << DECIDER_TEST_DATA_FOLDER;
  }
  void TearDown() override {
    if (m_host) m_host->Close();
    m_host.reset();
    m_loader.reset();
    if (m_files && m_scripts) m_files->ReleasePack(m_scripts);
    m_files.reset();
    m_blobs.reset();
    m_pool.reset();
    paDataConfigRegistry::Get().Reset();
    paSetMainThreadId(0);
  }

  // Loads the script pack and starts a host whose loader reads from it, with
  // the runtime's functions ("loadPackage" among them) as globals.
  void StartScripts() {
    ASSERT_TRUE(m_blobs->GetIndex().Contains(kScriptPack));
    m_files = std::make_unique<paMemFileSystem>(m_blobs.get(), &m_disk, m_pool.get(), nullptr);
    m_scripts = m_files->LoadPack(kScriptPack);
    ASSERT_TRUE(WaitFor([this] {
      m_files->PollPendingLoads();
      return m_scripts->IsFinishedLoading();
    }));
    ASSERT_FALSE(m_scripts->HasFailed());
    m_loader = std::make_unique<paLuaScriptLoader>();
    ASSERT_TRUE(m_loader->AddStandardRoots(m_files.get(), m_files.get(), kBaseDir, /*scriptsFromPack=*/true));
    m_host = std::make_unique<paLuaScriptHost>(&m_errors);
    ASSERT_TRUE(m_host->Initialise(paTestLuaHeap(), m_loader.get()));
    L = m_host->GetState();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterRuntimeFunctions(L, lua_gettop(L));
    lua_pop(L, 1);
  }

  // Pushes a new script environment (its globals fall back to "_G").
  int PushEnvironment() {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    return lua_gettop(L);
  }

  // Loads the module from the pack and runs it in the environment, leaving
  // its one result on the stack; "" on success, else why not.
  std::string RunModule(const char* module, int environment) {
    if (m_loader->LoadPackage(L, module, false) != 1) {
      const std::string error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "not found";
      lua_pop(L, 2);
      return error;
    }
    lua_pushvalue(L, environment);
    lua_setfenv(L, -2);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      const std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return error;
    }
    return "";
  }

  // Runs a chunk of Lua in the environment; "" or the error.
  std::string CallIn(int environment, const std::string& call) {
    if (luaL_loadstring(L, call.c_str()) != 0) return lua_tostring(L, -1);
    lua_pushvalue(L, environment);
    lua_setfenv(L, -2);
    std::string error;
    if (lua_pcall(L, 0, 1, 0) != 0) error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
  }

  // tostring of an expression over the globals, or "<error>".
  std::string Global(const char* expression) {
    const int top = lua_gettop(L);
    std::string text = "<error>";
    if (luaL_loadstring(L, (std::string("return tostring(") + expression + ")").c_str()) == 0 &&
        lua_pcall(L, 0, 1, 0) == 0) {
      text = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return text;
  }

  paLocalFileSystem m_disk;
  std::unique_ptr<paJobPool> m_pool;
  std::unique_ptr<paBlobManager> m_blobs;
  std::unique_ptr<paMemFileSystem> m_files;
  CMemPack* m_scripts = nullptr;
  std::unique_ptr<paLuaScriptLoader> m_loader;
  paTestErrorHandler m_errors;
  std::unique_ptr<paLuaScriptHost> m_host;
  lua_State* L = nullptr;
};

TEST_F(DataSetTest, TheBlobSetHoldsEveryBlobStartUpReads) {
  for (const char* name : kBlobNames) EXPECT_TRUE(m_blobs->GetIndex().Contains(name)) << name;

  // The version text as stored: no line end, room for the terminator.
  paBlobReadRequest request;
  m_blobs->RequestRead(request, "version.bin", 0, false);
  int32_t polled = 0;
  ASSERT_TRUE(WaitFor([&] { return (polled = request.Poll()) != 0; }));
  ASSERT_EQ(polled, 1);
  const std::string version(reinterpret_cast<const char*>(request.GetPart1().GetData()),
                            request.GetPart1().GetSize());
  EXPECT_GT(version.size(), 0u);
  EXPECT_LE(version.size(), 127u);
  EXPECT_EQ(version.find_first_of("\r\n"), std::string::npos) << version;
  EXPECT_NE(version.find(' '), std::string::npos) << "a public version, a blank, then the rest: " << version;
}

TEST_F(DataSetTest, EveryScriptModuleIsInThePackAndCompiles) {
  ASSERT_NO_FATAL_FAILURE(StartScripts());
  const std::filesystem::path sources(DECIDER_TEST_LUA_SOURCE_FOLDER);
  int32_t modules = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    const std::string module = ModuleNameOf(std::filesystem::relative(entry.path(), sources));
    const int top = lua_gettop(L);
    const int32_t pushed = m_loader->LoadPackage(L, module.c_str(), false);
    EXPECT_TRUE(pushed == 1 && lua_isfunction(L, -1))
        << module << ": " << (pushed == 2 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "not loaded");
    lua_settop(L, top);
    ++modules;
  }
  EXPECT_GE(modules, 20) << "the sources were not found below " << sources;
}

TEST_F(DataSetTest, RegistrationModulesRecordTheirOrderAndDefineTheCallback) {
  ASSERT_NO_FATAL_FAILURE(StartScripts());
  // One environment for all of them, as the engine runs them.
  const int environment = PushEnvironment();
  std::string expected;
  for (const RegistrationModule& step : kRegistration) {
    ASSERT_EQ(RunModule(step.module, environment), "") << step.module;
    lua_pop(L, 1);
    expected += (expected.empty() ? "" : ", ") + std::string(step.logged);
  }
  EXPECT_EQ(Global("table.concat(startupLog, ', ')"), expected);
  // The globals the engine calls by name live in "_G", not in the
  // registration environment, so state modules reach them too.
  for (const char* global : {"createTempLoadedTable", "createTempClassesTable", "class", "printLine"}) {
    EXPECT_EQ(Global((std::string("type(rawget(_G, '") + global + "'))").c_str()), "function") << global;
  }
  EXPECT_EQ(Global("type(tempLoaded)"), "nil");
  EXPECT_EQ(CallIn(environment, "createTempLoadedTable() createTempClassesTable()"), "");
  EXPECT_EQ(Global("type(tempLoaded) .. type(tempClasses)"), "tabletable");

  // The engine looks the callback up in the environment itself.
  lua_getfield(L, environment, "postRegistrationCallback");
  EXPECT_TRUE(lua_isfunction(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(CallIn(environment, "rawget(getfenv(1), 'postRegistrationCallback')(nil)"), "");
  EXPECT_EQ(Global("registrationCallbackSeen"), "true");
  EXPECT_EQ(Global("registrarReceived"), "false") << "nil is no registrar";
  lua_pop(L, 1);
}

TEST_F(DataSetTest, DesignMapsAreAcceptedByTheDataConfigMap) {
  ASSERT_NO_FATAL_FAILURE(StartScripts());
  paDataConfigRegistry::Get().Reset();
  for (const DesignMap& map : kDesignMaps) {
    const int environment = PushEnvironment();
    ASSERT_EQ(RunModule(map.module, environment), "") << map.module;
    const int32_t reference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, [](lua_State* state) -> int {
      paDataConfigRegistry::Get().LoadModule(state, static_cast<int32_t>(lua_tointeger(state, 1)));
      return 0;
    });
    lua_pushinteger(L, reference);
    const bool loaded = lua_pcall(L, 1, 0, 0) == 0;
    EXPECT_TRUE(loaded) << map.module << ": " << (loaded ? "" : lua_tostring(L, -1));
    if (!loaded) lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    lua_pop(L, 1);
    EXPECT_NE(paDataConfigRegistry::Get().FindType(paStringView(map.type)), nullptr) << map.module;
  }
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 6);
}

TEST_F(DataSetTest, StartUpScriptsAnswerTheEngine) {
  ASSERT_NO_FATAL_FAILURE(StartScripts());
  const int registration = PushEnvironment();
  ASSERT_EQ(RunModule("core.registration.core_registration", registration), "");
  lua_pop(L, 1);

  // Preloaded assets: a set comes back and goes back.
  const int preload = PushEnvironment();
  ASSERT_EQ(RunModule("app.preload.preloadassets", preload), "");
  lua_pop(L, 1);
  EXPECT_EQ(CallIn(preload, "local set = loadPreloadAssets(nil, true) assert(type(set) == 'table') "
                            "unloadPreloadAssets(set, nil) unloadPreloadAssets(nil, nil)"),
            "");

  // The slider initialiser refuses anything but the engine object.
  const int sliders = PushEnvironment();
  ASSERT_EQ(RunModule("app.sliders.initsliders", sliders), "");
  lua_pop(L, 1);
  EXPECT_NE(CallIn(sliders, "initSliders({})").find("expected a CGameEngine"), std::string::npos);

  // The first state names a boot function it defines.
  const int state = PushEnvironment();
  ASSERT_EQ(RunModule("app.frontend.frontendonceonly_state", state), "");
  lua_pop(L, 1);
  lua_getfield(L, state, "_BOOT");
  ASSERT_TRUE(lua_isstring(L, -1));
  lua_gettable(L, state);
  EXPECT_TRUE(lua_isfunction(L, -1));
  lua_settop(L, 0);
}

}  // namespace
