#include "engine/app/first_state.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/environment.h"
#include "engine/app/game_engine_object.h"
#include "engine/app/lua_engine_state.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/files.h"

namespace {

TEST(StateModuleName, FollowsTheNamingRule) {
  struct Case {
    const char* name;
    const char* module;
  };
  const Case cases[] = {
      {"a.b", "a.b.b_state"},
      {"app.frontend.frontendonceonly_state", "app.frontend.frontendonceonly_state"},
      {"x_state.y", "x_state.y"},
      {"match.setup.lobby", "match.setup.lobby.setup.lobby_state"},  // rest is all after the first "."
      {"menu", "menu.._state"},
      {"", ".._state"},
  };
  for (const Case& c : cases) {
    paFixedString module;
    ASSERT_TRUE(paStateModuleName(c.name, module)) << c.name;
    EXPECT_STREQ(module.c_str(), c.module) << c.name;
  }
}

TEST(StateModuleName, RefusesANameThatCannotBeAModulePath) {
  paFixedString module;
  // head "a" + rest twice: 1 + 1 + 120 + 1 + 120 + 6 = 249 fits; 130 twice does not.
  EXPECT_TRUE(paStateModuleName(("a." + std::string(120, 'r')).c_str(), module));
  EXPECT_EQ(module.GetLength(), 249);
  EXPECT_FALSE(paStateModuleName(("a." + std::string(130, 'r')).c_str(), module));
  EXPECT_TRUE(module.IsEmpty());
  EXPECT_FALSE(paStateModuleName((std::string(300, 'm') + "_state").c_str(), module));
  EXPECT_FALSE(paStateModuleName(nullptr, module));
}

// A script host with every binder, the test module source, and errors
// reported to the test handler.
class FirstStateTest : public LuaTest {
 protected:
  FirstStateTest() : LuaTest(Setup::ScriptHost) {}

  void RegisterBinders() override {
    RunAllBinders();
    m_host.SetErrorMode(paLuaErrorMode::Report);
  }
  void TearDown() override {
    engine.GetStateMachine().ClearState(&engine);
    switches.Destroy();
    LuaTest::TearDown();
  }

  // A state module whose boot function makes a state named `type` that
  // keeps what its enter received in the global "entered".
  void AddStateModule(const std::string& module, const std::string& type) {
    m_modules.modules[module] = R"(
      local S = {}
      S.__index = S
      function S:enter(machine, engine, time, a, b)
        _G.entered = { type = self.__type, machine = machine, engine = engine, us = Time.ToMicroseconds(time),
                       a = a, b = b }
      end
      function S:exit(engine, hasNext) _G.exited = (_G.exited or '') .. self.__type .. tostring(hasNext) end
      _BOOT = 'boot'
      function boot()
        local o = setmetatable({ __type = ')" + type + R"(' }, S)
        CLuaState.init(o)
        return o
      end
    )";
  }

  const char* CurrentName() {
    CState* current = engine.GetStateMachine().GetCurrentState();
    return current ? current->GetName() : "(none)";
  }

  CGameEngine engine;
  paEnvironment switches;
};

TEST_F(FirstStateTest, WithoutASwitchTheFrontEndIsEnteredWithTheArguments) {
  AddStateModule(kFrontEndStateModule, "FrontEnd");
  ASSERT_TRUE(switches.SetArgView("noMode", ""));
  ASSERT_TRUE(switches.SetArgView("basedir", "velora26/src"));
  const int top = lua_gettop(L);
  ASSERT_TRUE(paEnterFirstState(engine, switches, "1.4.2 build 9"));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_STREQ(CurrentName(), "FrontEnd");

  char folder[2048];
  ASSERT_GT(platform::GetCurrentFolder(folder, sizeof(folder)), 0);
  SetGlobalObject("luaEngine", *paLua::GetGameEngineRecord(), &engine);
  EXPECT_TRUE(Returns("return entered.a.noMode, entered.a.basedir, entered.a.platform, entered.a.version, "
                      "entered.a.workingdir, entered.a.lua",
                      {"", "velora26/src", "win32", "1.4.2 build 9", folder, nullptr}));
  EXPECT_TRUE(Returns("local p = entered.a.pinned; return #p, p[1], p[2], p[3], p[4]",
                      {4, "MatchSetupLockdown", "CasualNewState", "CasualMatchSetupState",
                       "CasualControllerSelectState"}));
  EXPECT_TRUE(Returns("return type(entered.b), next(entered.b), entered.us, entered.engine == luaEngine, "
                      "entered.machine ~= nil",
                      {"table", nullptr, 0, true, true}));
}

TEST_F(FirstStateTest, TheLuaSwitchChoosesTheStateAndStandsInTheArguments) {
  AddStateModule("app.frontend.frontendonceonly_state", "FrontEnd");
  AddStateModule("game.match.match_state", "Match");
  ASSERT_TRUE(switches.SetArgView("lua", "game.match"));
  ASSERT_TRUE(paEnterFirstState(engine, switches, nullptr));
  EXPECT_STREQ(CurrentName(), "Match");
  EXPECT_TRUE(Returns("return entered.a.lua, entered.a.version", {"game.match", ""}));
}

TEST_F(FirstStateTest, AStateAlreadyCurrentIsExitedWithANextStateFirst) {
  AddStateModule(kFrontEndStateModule, "FrontEnd");
  AddStateModule("old_state", "Old");
  ASSERT_TRUE(switches.SetArgView("lua", "old_state"));
  ASSERT_TRUE(paEnterFirstState(engine, switches, ""));
  switches.Clear();
  ASSERT_TRUE(paEnterFirstState(engine, switches, ""));
  EXPECT_STREQ(CurrentName(), "FrontEnd");
  EXPECT_EQ(Eval("exited"), "Oldtrue");
}

// Modules that give no state: the engine is left with none (the frame then
// ends the program), the reason is reported, and nothing stops the program.
TEST_F(FirstStateTest, AModuleThatGivesNoStateLeavesNone) {
  m_modules.modules["number_state"] = "_BOOT = 'boot'; function boot() return 42 end";
  m_modules.modules["table_state"] = "_BOOT = 'boot'; function boot() return {} end";
  m_modules.modules["noboot_state"] = "x = 1";
  m_modules.modules["nofunction_state"] = "_BOOT = 'missing'";
  const std::string longName = "a." + std::string(200, 'r');
  struct Case {
    const char* name;
    const char* report;
  };
  const Case cases[] = {
      {"number_state", "number_state: the boot function gave no CLuaState"},
      {"table_state", "table_state: the boot function gave no CLuaState"},
      {"noboot_state", "noboot_state: no \"_BOOT\" name"},
      {"nofunction_state", "nofunction_state: no boot function"},
      {longName.c_str(), "too long"},
  };
  for (const Case& c : cases) {
    m_handler.reports.clear();
    ASSERT_TRUE(switches.SetArgView("lua", c.name));
    const int top = lua_gettop(L);
    EXPECT_FALSE(paEnterFirstState(engine, switches, "")) << c.name;
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(engine.GetStateMachine().GetCurrentState(), nullptr);
    ASSERT_FALSE(m_handler.reports.empty()) << c.name;
    EXPECT_NE(m_handler.reports.back().find(c.report), std::string::npos) << m_handler.reports.back();
  }
}

// The boot function and the scripts' temporary-table hooks run under the
// error policy: a failing one is handled there (here: the user asks for a
// reload), and the load goes on or answers no state.
TEST_F(FirstStateTest, ScriptErrorsWhileLoadingGoToTheErrorPolicy) {
  ASSERT_TRUE(Runs(R"(
    calls = ''
    function reloadPackages() calls = calls .. 'reload;' end
    function createTempLoadedTable() calls = calls .. 'loaded;' end
    function createTempClassesTable() error('classes table broken') end
  )"));
  m_host.SetErrorMode(paLuaErrorMode::Ask);
  m_handler.answer = true;
  AddStateModule("good_state", "Good");
  m_modules.modules["bad_state"] = "_BOOT = 'boot'; function boot() error('boot broken') end";

  EXPECT_EQ(paLua::LoadStateModule(L, "bad_state"), nullptr);
  EXPECT_EQ(Eval("calls"), "loaded;reload;reload;");
  ASSERT_EQ(m_handler.questions.size(), 2u);
  EXPECT_NE(m_handler.questions[0].find("classes table broken"), std::string::npos);
  EXPECT_NE(m_handler.questions[1].find("boot broken"), std::string::npos);

  CLuaState* good = paLua::LoadStateModule(L, "good_state");
  ASSERT_NE(good, nullptr);
  EXPECT_STREQ(good->GetName(), "Good");
  good->Destroy();
}

TEST_F(FirstStateTest, WithoutTheTemporaryTableHooksAModuleStillLoads) {
  AddStateModule("plain_state", "Plain");
  ASSERT_TRUE(Runs("createTempLoadedTable = nil; createTempClassesTable = 5"));
  CLuaState* loaded = paLoadStateByName(L, "plain_state");
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetName(), "Plain");
  EXPECT_TRUE(m_handler.reports.empty());
  loaded->Destroy();
}

}  // namespace
