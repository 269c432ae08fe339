#include "engine/app/engine_lua_runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/app/script_module_registration.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_memory_tracer.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_script_loader.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/panet/wire/marshalling_registrar.h"
#include "support/test_folder.h"

namespace {

class Switches : public paSwitchLookup {
 public:
  Switches(std::initializer_list<std::pair<const std::string, std::string>> values) : m_values(values) {}
  const char* FindArg(const char* name) const override {
    const auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : found->second.c_str();
  }

 private:
  std::map<std::string, std::string> m_values;
};

using Log = std::vector<std::string>;

// A runtime over a temporary folder: the scripts below game/script-game,
// each registration module appending its name to the global "log".
class EngineLuaRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
    for (const char* step : Steps()) {
      if (!step) continue;
      std::string path = step;
      for (char& c : path) {
        if (c == '.') c = '/';
      }
      WriteScript(path, std::string("log[#log + 1] = '") + step + "'\n");
    }
  }
  void TearDown() override { m_runtime.Close(); }

  static std::vector<const char*> Steps() {
    return {paGetRegistrationSteps(), paGetRegistrationSteps() + kRegistrationStepCount};
  }

  void WriteScript(const std::string& path, const std::string& text) {
    const std::string name = "game/script-game/" + path + ".lua";
    std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
    m_folder.WriteFile(name, text);
  }

  // Creates the runtime with the standard switches, binds every class and
  // makes the global "log".
  void Start() {
    ASSERT_NE(m_runtime.Create(m_switches, false, paTestLuaHeap(), &m_files, nullptr, &m_handler), nullptr);
    L = m_runtime.GetState();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(L);
    lua_settop(L, 0);
    lua_newtable(L);
    lua_setglobal(L, "log");
  }

  Log ReadLog() {
    Log log;
    lua_getglobal(L, "log");
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
      lua_rawgeti(L, -1, i);
      log.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return log;
  }

  static bool QuitGlobalSet(const void* context) {
    lua_State* state = static_cast<lua_State*>(const_cast<void*>(context));
    lua_getglobal(state, "quit");
    const bool quit = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return quit;
  }

  int32_t Register() { return paRegisterScriptModules(m_runtime, &m_registrar, &QuitGlobalSet, L); }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  Switches m_switches{{"basedir", "game"}};
  paTestErrorHandler m_handler;
  paEngineLuaRuntime m_runtime;
  CMarshallingRegistrar m_registrarObject;
  paMarshallingRegistrarHolder m_registrar{&m_registrarObject};
  lua_State* L = nullptr;
};

const Log kAllModules = {
    "core.registration.core_registration",
    "base.registration.base_registration",
    "game.registration.game_registration",
    "rules.registration.rules_registration",
    "ai.registration.ai_registration",
    "sim.registration.sim_registration",
    "app.network.network_registration",
    "attributes.registration.attributes_registration",
    "listeners.registration.listeners_registration",
    "rendering.registration.rendering_registration",
    "app.registration.app_registration",
};

TEST_F(EngineLuaRuntimeTest, SwitchesChooseWhereScriptsAndDataComeFrom) {
  paLocalFileSystem sync;
  struct Case {
    Switches switches;
    bool packsUsed;
    CFileSystem* scriptFiles;
    const char* dataFolder;
  };
  const Case cases[] = {
      {{{"basedir", "game"}}, false, &m_files, "data/common/"},
      {{{"basedir", "game"}}, true, &m_files, ""},
      {{{"basedir", "game"}, {"uselocallua", ""}}, true, &m_files, "data/common/"},
      {{{"basedir", "game"}, {"luamempack", ""}}, false, &m_files, ""},
      {{{"basedir", "game"}, {"remotescripts", ""}}, false, &sync, "data/common/"},
      // The memory pack wins over the development machine.
      {{{"basedir", "game"}, {"remotescripts", ""}, {"luamempack", ""}}, false, &m_files, ""},
  };
  for (const Case& c : cases) {
    paEngineLuaRuntime runtime;
    ASSERT_NE(runtime.Create(c.switches, c.packsUsed, paTestLuaHeap(), &m_files, &sync, &m_handler), nullptr);
    paLuaScriptLoader* loader = runtime.GetLoader();
    EXPECT_EQ(loader->GetRootCount(), 20);
    const paLuaScriptRoot* core = loader->FindRoot("core");
    const paLuaScriptRoot* data = loader->FindRoot("data");
    ASSERT_TRUE(core && data);
    EXPECT_EQ(core->files, c.scriptFiles) << &c - cases;
    EXPECT_STREQ(core->folder.c_str(), "game/script-game/core/");
    EXPECT_EQ(data->files, static_cast<CFileSystem*>(&m_files));
    EXPECT_STREQ(data->folder.c_str(), c.dataFolder) << &c - cases;
    EXPECT_STREQ(loader->ResolvePath("data.tables.options").c_str(),
                 (std::string(c.dataFolder) + "tables/options.lua").c_str());
    EXPECT_EQ(paLuaScriptHost::Get(), runtime.GetHost());
    runtime.Close();
    EXPECT_EQ(paLuaScriptHost::Get(), nullptr);
  }
}

TEST_F(EngineLuaRuntimeTest, TheRegistryIsGrownAndEmptiedBeforeAnyScript) {
  Start();
  for (const char* field : {"0", "1", "5000", "9999"}) {
    lua_getfield(L, LUA_REGISTRYINDEX, field);
    EXPECT_TRUE(lua_isnil(L, -1)) << field;
    lua_pop(L, 1);
  }
  // Every warm-up reference was given back, the oldest last: the next
  // references reuse them from the first one on.
  lua_pushboolean(L, 1);
  const int first = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushboolean(L, 1);
  const int second = luaL_ref(L, LUA_REGISTRYINDEX);
  EXPECT_LT(first, 64);
  EXPECT_EQ(second, first + 1);
}

TEST_F(EngineLuaRuntimeTest, ModulesRunInOrderWithCollectionsAndTheCallbackLast) {
  // Garbage left by "ai" and "app" is collected before the next step runs.
  const char* kGarbage =
      "local p = newproxy(true) getmetatable(p).__gc = function() log[#log + 1] = 'collected' end p = nil\n";
  WriteScript("ai/registration/ai_registration", std::string("log[#log + 1] = 'ai'\n") + kGarbage);
  WriteScript("app/registration/app_registration",
              std::string("log[#log + 1] = 'app'\n") + kGarbage +
                  "function postRegistrationCallback(registrar, extra)\n"
                  "  log[#log + 1] = 'callback ' .. tostring(registrar:isNativeType('Time')) .. ' ' .. tostring(extra)\n"
                  "end\n");
  Start();
  EXPECT_EQ(Register(), 11);
  const Log expected = {"core.registration.core_registration",
                        "base.registration.base_registration",
                        "game.registration.game_registration",
                        "rules.registration.rules_registration",
                        "ai",
                        "collected",
                        "sim.registration.sim_registration",
                        "app.network.network_registration",
                        "attributes.registration.attributes_registration",
                        "listeners.registration.listeners_registration",
                        "rendering.registration.rendering_registration",
                        "app",
                        "collected",
                        "callback false nil"};
  EXPECT_EQ(ReadLog(), expected);
  EXPECT_EQ(lua_gettop(L), 0);
  // The modules' globals live in their environment, not in the globals.
  lua_getglobal(L, "postRegistrationCallback");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(m_runtime.GetScriptEnvironmentCount(), 1);
}

TEST_F(EngineLuaRuntimeTest, AQuitRequestDuringSimLeavesTheRestUndone) {
  WriteScript("sim/registration/sim_registration", "log[#log + 1] = 'sim' _G.quit = true\n");
  WriteScript("app/registration/app_registration",
              "function postRegistrationCallback() log[#log + 1] = 'callback' end\n");
  Start();
  EXPECT_EQ(Register(), 6);
  Log expected(kAllModules.begin(), kAllModules.begin() + 5);
  expected.push_back("sim");
  EXPECT_EQ(ReadLog(), expected);
}

TEST_F(EngineLuaRuntimeTest, AMissingModuleGoesToTheErrorPolicyAndTheRestRuns) {
  std::filesystem::remove(m_folder / "game/script-game/rules/registration/rules_registration.lua");
  Start();
  EXPECT_EQ(Register(), 10);
  Log expected = kAllModules;
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(ReadLog(), expected);
  // Each of the host's attempts was reported.
  ASSERT_EQ(m_handler.reports.size(), 10u);
  EXPECT_NE(m_handler.reports[0].find("Could not open package rules.registration.rules_registration"),
            std::string::npos);
}

TEST_F(EngineLuaRuntimeTest, CloseReleasesTheEnvironmentsAndTheHost) {
  Start();
  (void)m_runtime.PushNewScriptEnvironment();
  lua_pushinteger(L, 5);
  lua_setfield(L, -2, "x");
  EXPECT_EQ(m_runtime.GetScriptEnvironmentCount(), 1);
  EXPECT_EQ(Register(), 11);
  EXPECT_EQ(m_runtime.GetScriptEnvironmentCount(), 2);
  CLuaMemoryTracer tracer;
  ASSERT_TRUE(tracer.Install(L));
  m_runtime.Close(&tracer, &m_files);
  EXPECT_FALSE(tracer.IsActive());
  // The tracer's profile was written on the given file system.
  bool profileWritten = false;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
    profileWritten = profileWritten || entry.path().extension() == ".garbageprofile";
  }
  EXPECT_TRUE(profileWritten);
  EXPECT_EQ(m_runtime.GetHost(), nullptr);
  EXPECT_EQ(m_runtime.GetLoader(), nullptr);
  EXPECT_EQ(m_runtime.GetScriptEnvironmentCount(), 0);
  EXPECT_EQ(paLuaScriptHost::Get(), nullptr);
  m_runtime.Close();  // twice is harmless
  // A fresh runtime can be made afterwards.
  Start();
  EXPECT_EQ(Register(), 11);
}

}  // namespace
