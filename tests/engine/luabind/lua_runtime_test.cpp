#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_runtime.h"
#include "lua_test_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Traceback rewriting

TEST(LuaTracebackRewrite, RewritesScriptLinesAndLeavesTheRest) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      // A Lua file: folder prefix, line number in parentheses.
      {"\tcore\\registration\\core_registration.lua:40: in main chunk",
       "\tscript-game\\core\\registration\\core_registration.lua(40) in main chunk"},
      // A C function keeps its line.
      {"\t[C]: in function 'error'", "\t[C]: in function 'error'"},
      // Only the first ".lua:" of a line is the path's.
      {"\ta\\b.lua:7: in function <a\\b.lua:3>", "\tscript-game\\a\\b.lua(7) in function <a\\b.lua:3>"},
      // A near miss of the suffix does not end the path.
      {"\tx.lu.lua:2: y", "\tscript-game\\x.lu.lua(2) y"},
      // The message line is not a traceback line.
      {"core\\x.lua:5: boom", "core\\x.lua:5: boom"},
      // Two line breaks in a row become one; CR LF becomes LF.
      {"boom\n\nstack traceback:\r\n\t[C]: ?", "boom\nstack traceback:\n\t[C]: ?"},
      // Three in a row: the pair collapses, the third starts a line.
      {"a\n\n\nb", "a\n\nb"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(paLua::RewriteTraceback(c.input), c.expected) << c.input;
  }
}

TEST(LuaTracebackRewrite, CutsAt4096Characters) {
  const std::string longText(5000, 'x');
  EXPECT_EQ(std::string(paLua::RewriteTraceback(longText.c_str())).size(), 4096u);
}

// ---------------------------------------------------------------------------
// State, allocators and registry tables

TEST(LuaAllocator, ShrinksInPlaceOnlyWhenLittleIsRemoved) {
  struct Case {
    size_t oldSize;
    size_t newSize;
    bool inPlace;
  };
  const Case cases[] = {
      {100, 90, true},      // the new size is at least the amount removed
      {100, 60, true},
      {100, 40, false},     // 60 removed, more than 16 and more than what is left
      {100, 84, true},
      {40, 24, true},       // 16 removed
      {40, 20, true},       // 20 left, 20 removed
      {40, 8, false},       // 32 removed from 40
      {20000, 16000, true},
      {20000, 15000, false},  // more than 4,095 removed
      {100, 100, true},
  };
  for (const Case& c : cases) {
    void* block = paLua::Allocate(nullptr, nullptr, 0, c.oldSize);
    ASSERT_NE(block, nullptr);
    memset(block, 0x5A, c.oldSize);
    void* shrunk = paLua::Allocate(nullptr, block, c.oldSize, c.newSize);
    EXPECT_EQ(shrunk == block, c.inPlace) << c.oldSize << " -> " << c.newSize;
    EXPECT_EQ(static_cast<unsigned char*>(shrunk)[c.newSize - 1], 0x5A);
    EXPECT_EQ(paLua::Allocate(nullptr, shrunk, c.newSize, 0), nullptr);
  }
}

TEST(LuaAllocator, AlignedBlocksKeepTheirAlignmentAndContents) {
  void* block = paLua::AllocateAligned(nullptr, nullptr, 0, 40, 64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
  memcpy(block, "0123456789", 10);
  void* grown = paLua::AllocateAligned(nullptr, block, 40, 300, 64);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 64, 0u);
  EXPECT_EQ(memcmp(grown, "0123456789", 10), 0);
  EXPECT_EQ(paLua::AllocateAligned(nullptr, grown, 300, 0, 64), nullptr);
}

using LuaScriptHostTest = ScriptHostFixture;

TEST_F(LuaScriptHostTest, InitialiseOpensTheStateAndItsRegistryTables) {
  EXPECT_TRUE(m_host.IsInitialised());
  EXPECT_EQ(m_host.GetErrorMode(), paLuaErrorMode::Report);
  EXPECT_EQ(paLuaScriptHost::Get(), &m_host);
  EXPECT_EQ(paLua::GetMainState(), L);
  EXPECT_EQ(Eval("type(string) == 'table' and type(debug.traceback) == 'function' and type(jit)"), "table");

  const paLua::RegistryTables& tables = paLua::GetRegistryTables();
  struct Expect {
    int32_t reference;
    bool weak;
  };
  const Expect expects[] = {{tables.classRegistry, true},     {tables.liveObjects, true},
                            {tables.enumCategories, false},   {tables.instanceTables[0], true},
                            {tables.instanceTables[1], false}, {tables.weakReferences, true}};
  for (const Expect& e : expects) {
    ASSERT_GT(e.reference, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, e.reference);
    ASSERT_TRUE(lua_istable(L, -1));
    if (e.weak) {
      ASSERT_TRUE(lua_getmetatable(L, -1));
      lua_getfield(L, -1, "__mode");
      EXPECT_STREQ(lua_tostring(L, -1), "v");
      lua_pop(L, 2);
    } else {
      EXPECT_FALSE(lua_getmetatable(L, -1));
    }
    lua_pop(L, 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptHostTest, CloseClearsTheProcessWidePointers) {
  m_host.Close();
  EXPECT_EQ(paLuaScriptHost::Get(), nullptr);
  EXPECT_EQ(paLua::GetMainState(), nullptr);
  EXPECT_EQ(paLua::GetRegistryTables().liveObjects, -1);
  m_host.Close();  // twice is harmless
}

// ---------------------------------------------------------------------------
// Protected calls and the message handler

TEST_F(LuaScriptHostTest, ProtectedCallKeepsResultsAndRemovesTheHandler) {
  lua_pushinteger(L, 7);  // something below the call
  luaL_loadstring(L, "local a, b = ... return a + b, a * b");
  lua_pushinteger(L, 3);
  lua_pushinteger(L, 4);
  paLuaErrorText error;
  ASSERT_TRUE(paLua::ProtectedCall(L, 2, 2, error));
  ASSERT_EQ(lua_gettop(L), 3);
  EXPECT_EQ(lua_tointeger(L, 1), 7);
  EXPECT_EQ(lua_tointeger(L, 2), 7);
  EXPECT_EQ(lua_tointeger(L, 3), 12);
  lua_settop(L, 0);
}

TEST_F(LuaScriptHostTest, ProtectedCallFailureGivesTheRewrittenTraceback) {
  m_modules.modules["core.broken"] = "local function f()\n  error('boom')\nend\nf()\n";
  lua_pushinteger(L, 7);
  ASSERT_EQ(m_modules.LoadPackage(L, "core.broken", false), 1);
  paLuaErrorText error;
  ASSERT_FALSE(paLua::ProtectedCall(L, 0, 0, error));
  EXPECT_EQ(lua_gettop(L), 1);  // error value and handler gone
  lua_settop(L, 0);
  const std::string text = error.c_str();
  EXPECT_EQ(text.rfind("core\\broken.lua:2: boom\nstack traceback:\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n\tscript-game\\core\\broken.lua(2) in function"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\tscript-game\\core\\broken.lua(4) in main chunk"), std::string::npos) << text;
  EXPECT_EQ(text.find("script-game\\script-game"), std::string::npos) << text;
}

TEST_F(LuaScriptHostTest, MessageHandlerFallsBackToTheErrorValue) {
  struct Case {
    const char* setup;
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      // A traceback with nothing but its header leaves the value as it was.
      {"debug.traceback = function() return '\\nstack traceback:' end", "error('plain', 0)", "plain"},
      // No traceback function, or no debug library.
      {"debug.traceback = nil", "error('no traceback', 0)", "no traceback"},
      {"debug = nil", "error('no debug', 0)", "no debug"},
      // An error value without text.
      {"", "error({})", "Unknown lua error"},
      {"", "error()", "Unknown lua error"},
  };
  for (const Case& c : cases) {
    m_host.Close();
    ASSERT_TRUE(m_host.Initialise(paTestLuaHeap(), &m_modules));
    L = m_host.GetState();
    ASSERT_TRUE(Runs(c.setup));
    EXPECT_EQ(Run(c.chunk), c.expected) << c.setup;
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

// Locals of C++ frames that a Lua error unwinds through are destroyed.
int s_destroyed = 0;
struct DestroyCounter {
  ~DestroyCounter() { ++s_destroyed; }
};
int RaiseWithLocal(lua_State* state) {
  DestroyCounter counter;
  return luaL_error(state, "raised from C++");
}

TEST_F(LuaScriptHostTest, LuaErrorsUnwindCppFramesCleanly) {
  s_destroyed = 0;
  lua_register(L, "raiseWithLocal", RaiseWithLocal);
  EXPECT_TRUE(Fails("raiseWithLocal()", "raised from C++"));
  EXPECT_EQ(s_destroyed, 1);
}

// ---------------------------------------------------------------------------
// The error policy

int s_reloads = 0;
int CountReload(lua_State*) {
  ++s_reloads;
  return 0;
}

class LuaErrorPolicyTest : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    s_reloads = 0;
    lua_register(L, "reloadPackages", CountReload);
  }
  bool CallFailing(const char* message) {
    lua_getfield(L, LUA_GLOBALSINDEX, "error");
    lua_pushstring(L, message);
    lua_pushinteger(L, 0);
    return paLua::Call(L, 2, 0);
  }
};

TEST_F(LuaErrorPolicyTest, CallSucceedsWithoutThePolicy) {
  luaL_loadstring(L, "return 5");
  ASSERT_TRUE(paLua::Call(L, 0, 1));
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_pop(L, 1);
  EXPECT_TRUE(m_handler.reports.empty());
}

TEST_F(LuaErrorPolicyTest, AskModeReloadsOnYes) {
  m_host.SetErrorMode(paLuaErrorMode::Ask);
  m_handler.answer = true;
  EXPECT_FALSE(CallFailing("asked"));
  ASSERT_EQ(m_handler.questions.size(), 1u);
  EXPECT_EQ(m_handler.questions[0].rfind("Lua error. Reload scripts?\n\nasked\nstack traceback:\n", 0), 0u)
      << m_handler.questions[0];
  EXPECT_EQ(s_reloads, 1);
  EXPECT_TRUE(m_handler.reports.empty());
}

TEST_F(LuaErrorPolicyTest, AskModeCutsTheQuestionAtWholeCharacters) {
  m_host.SetErrorMode(paLuaErrorMode::Ask);
  m_handler.answer = true;
  // 2,100 two-byte characters after the 28-byte lead: far beyond 4,095 bytes.
  std::string text;
  for (int i = 0; i < 2100; ++i) text += "\xC3\xA9";
  EXPECT_TRUE(m_host.HandleError(text.c_str()));
  ASSERT_EQ(m_handler.questions.size(), 1u);
  EXPECT_EQ(m_handler.questions[0].size(), 4094u);  // 4,095 would split a character
}

TEST_F(LuaErrorPolicyTest, ReloadModeReloadsWithoutAsking) {
  m_host.SetErrorMode(paLuaErrorMode::Reload);
  EXPECT_FALSE(CallFailing("reload"));
  EXPECT_EQ(s_reloads, 1);
  EXPECT_TRUE(m_handler.questions.empty());
  EXPECT_TRUE(m_handler.reports.empty());
}

TEST_F(LuaErrorPolicyTest, HandleErrorAnswersByMode) {
  struct Case {
    paLuaErrorMode mode;
    bool answer;
    bool handled;
    int reloads;
  };
  const Case cases[] = {
      {paLuaErrorMode::Unset, true, false, 0},  {paLuaErrorMode::Silent, true, false, 0},
      {paLuaErrorMode::Report, true, false, 0}, {paLuaErrorMode::Ask, false, false, 0},
      {paLuaErrorMode::Ask, true, true, 1},     {paLuaErrorMode::Reload, false, true, 1},
      {static_cast<paLuaErrorMode>(9), true, false, 0},
  };
  for (const Case& c : cases) {
    s_reloads = 0;
    m_host.SetErrorMode(c.mode);
    m_handler.answer = c.answer;
    EXPECT_EQ(m_host.HandleError("x"), c.handled) << static_cast<int>(c.mode);
    EXPECT_EQ(s_reloads, c.reloads) << static_cast<int>(c.mode);
  }
}

using LuaErrorPolicyDeathTest = LuaErrorPolicyTest;

TEST_F(LuaErrorPolicyDeathTest, DeclinedErrorsStopTheProgram) {
  // The reporting mode reports, then declines.
  EXPECT_DEATH(CallFailing("reported failure"), "report: reported failure");
  m_host.SetErrorMode(paLuaErrorMode::Silent);
  EXPECT_DEATH(CallFailing("silent failure"), "silent failure");
  m_host.SetErrorMode(paLuaErrorMode::Ask);
  m_handler.answer = false;
  EXPECT_DEATH(CallFailing("declined failure"), "declined failure");
}

TEST_F(LuaErrorPolicyDeathTest, ThePanicHandlerStopsTheProgram) {
  // Called directly: under the test framework's own catch-all handler the
  // runtime would unwind to it instead of panicking.
  const lua_CFunction panic = lua_atpanic(L, nullptr);
  lua_atpanic(L, panic);
  ASSERT_NE(panic, nullptr);
  EXPECT_DEATH(
      {
        lua_pushstring(L, "unprotected\n\tcore\\x.lua:3: in main chunk");
        panic(L);
      },
      "unprotected.*script-game.*x.lua\\(3\\) in main chunk");
  EXPECT_DEATH(
      {
        lua_newtable(L);
        panic(L);
      },
      "Unknown fatal error");
}

// ---------------------------------------------------------------------------
// Running modules

TEST_F(LuaErrorPolicyTest, RunScriptRunsAModuleInItsEnvironment) {
  m_modules.modules["app.preload"] = "loadedValue = 42";
  lua_createtable(L, 0, 0);  // the environment
  EXPECT_TRUE(m_host.RunScript("app.preload", -1));
  lua_getfield(L, -1, "loadedValue");
  EXPECT_EQ(lua_tointeger(L, -1), 42);
  lua_pop(L, 2);
  EXPECT_EQ(Eval("loadedValue"), "nil");

  EXPECT_TRUE(m_host.RunScript("app.preload"));
  EXPECT_EQ(Eval("loadedValue"), "42");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaErrorPolicyTest, RunScriptRetriesTenTimesThroughThePolicy) {
  EXPECT_FALSE(m_host.RunScript("core.missing"));
  EXPECT_EQ(m_modules.loads, 10);
  ASSERT_EQ(m_handler.reports.size(), 10u);
  EXPECT_EQ(m_handler.reports[9], "Could not open package core.missing");

  m_handler.reports.clear();
  m_modules.modules["core.syntax"] = "this is not lua";
  EXPECT_FALSE(m_host.RunScript("core.syntax"));
  ASSERT_EQ(m_handler.reports.size(), 10u);
  EXPECT_NE(m_handler.reports[0].find("core\\syntax.lua:1:"), std::string::npos) << m_handler.reports[0];
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaErrorPolicyTest, RunScriptCountsAFailingChunkAsRun) {
  // The failure inside the chunk goes through Call's policy once.
  m_host.SetErrorMode(paLuaErrorMode::Reload);
  m_modules.modules["core.fails"] = "error('inside')";
  EXPECT_TRUE(m_host.RunScript("core.fails"));
  EXPECT_EQ(m_modules.loads, 1);
  EXPECT_EQ(s_reloads, 1);
}

TEST_F(LuaErrorPolicyTest, RunScriptRetriesAfterAReload) {
  // The policy's answer does not end the loop: the module found at the third
  // attempt runs after two reloads.
  int attempts = 0;
  struct Flaky : paTestModuleSource {
    int* attempts;
    int32_t LoadPackage(lua_State* state, const char* name, bool quiet) override {
      if (++*attempts < 3) return paTestModuleSource::LoadPackage(state, "none", quiet);
      return paTestModuleSource::LoadPackage(state, name, quiet);
    }
  } flaky;
  flaky.attempts = &attempts;
  flaky.modules["core.flaky"] = "flakyRan = true";
  m_host.Close();
  ASSERT_TRUE(m_host.Initialise(paTestLuaHeap(), &flaky));
  L = m_host.GetState();
  m_host.SetErrorMode(paLuaErrorMode::Reload);
  lua_register(L, "reloadPackages", CountReload);
  EXPECT_TRUE(m_host.RunScript("core.flaky"));
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(s_reloads, 2);
  EXPECT_EQ(Eval("flakyRan"), "true");
}

// ---------------------------------------------------------------------------
// Full collections

bool s_collectingSeen = false;
int RecordCollecting(lua_State*) {
  s_collectingSeen = paLua::IsCollecting();
  return 0;
}

TEST_F(LuaScriptHostTest, FullGcRunsPassesUntilNothingIsFreed) {
  m_host.FullGc();
  EXPECT_EQ(m_host.FullGc(), 1);  // nothing left to collect

  s_collectingSeen = false;
  lua_register(L, "recordCollecting", RecordCollecting);
  ASSERT_TRUE(Runs("local p = newproxy(true) getmetatable(p).__gc = recordCollecting p = nil "
                   "garbage = {} for i = 1, 100 do garbage[i] = {} end garbage = nil"));
  EXPECT_GE(m_host.FullGc(), 2);
  EXPECT_TRUE(s_collectingSeen);
  EXPECT_FALSE(paLua::IsCollecting());
  // The state's own allocator is back in place.
  void* userData = nullptr;
  EXPECT_EQ(lua_getallocf(L, &userData), &paLua::Allocate);
}

// A finaliser's error reaches the script that asked for the collection, and
// the host is left as it was: its own allocator (not the pass counter, whose
// frame is gone) and the collecting flag down.
TEST_F(LuaScriptHostTest, FinaliserErrorsLeaveTheHostAsItWas) {
  void* userDataBefore = nullptr;
  const lua_Alloc allocatorBefore = lua_getallocf(L, &userDataBefore);
  paLua::RegisterRuntimeFunctions(L, LUA_GLOBALSINDEX);
  const char* const finalisers[] = {
      "function() error('finaliser failed') end",
      // A collection asked for inside a finaliser, which then fails.
      "function() fullGc() error('finaliser failed') end",
      // From a coroutine.
      "function() error('finaliser failed') end, true",
  };
  for (const char* finaliser : finalisers) {
    SCOPED_TRACE(finaliser);
    ASSERT_TRUE(Runs("function arm(f, inThread) do local p = newproxy(true) getmetatable(p).__gc = f end "
                     "if inThread then return coroutine.wrap(function() return pcall(fullGc) end)() end "
                     "return pcall(fullGc) end"));
    const LuaValues result = Evaluate(std::string("arm(") + finaliser + ")");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.Bool(0));
    EXPECT_NE(result.String(1).find("finaliser failed"), std::string::npos) << result.String(1);

    void* userData = nullptr;
    EXPECT_EQ(lua_getallocf(L, &userData), allocatorBefore);
    EXPECT_EQ(userData, userDataBefore);
    EXPECT_FALSE(paLua::IsCollecting());
    // The state goes on allocating and collecting.
    EXPECT_TRUE(Runs("local t = {} for i = 1, 1000 do t[i] = {i} end"));
    EXPECT_GE(m_host.FullGc(), 1);
  }
}

TEST_F(LuaScriptHostTest, EmergencyAllocatorKeepsLuaRunning) {
  ASSERT_TRUE(Runs("kept = {} for i = 1, 20 do kept[i] = 'v' .. i end"));
  paLua::UseEmergencyAllocator();
  void* userData = nullptr;
  EXPECT_NE(lua_getallocf(L, &userData), &paLua::Allocate);
  EXPECT_EQ(Eval("table.concat({kept[1], kept[20], 'new'}, ',')"), "v1,v20,new");
}

// ---------------------------------------------------------------------------
// Global functions

int s_exitRequests = 0;

class LuaRuntimeFunctionsTest : public LuaErrorPolicyTest {
 protected:
  void SetUp() override {
    LuaErrorPolicyTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterRuntimeFunctions(L, -1);
    lua_pop(L, 1);
  }
};

TEST_F(LuaRuntimeFunctionsTest, SimpleFunctions) {
  EXPECT_EQ(Eval("getLuaCallstack()"), "Lua callstack: not enabled");
  EXPECT_EQ(Eval("getMiniStack()"), "");
  EXPECT_EQ(Eval("select('#', printLuaCallstack())"), "0");
  EXPECT_EQ(Eval("select('#', cbreak())"), "0");
  EXPECT_EQ(Eval("select('#', printMiniStack('x'))"), "0");
  EXPECT_TRUE(Fails("printMiniStack()", "string expected"));
  EXPECT_EQ(Eval("type(fullGc())"), "number");

  s_exitRequests = 0;
  EXPECT_TRUE(Runs("exitToOS()"));  // nothing installed: no effect
  paLua::SetExitRequestFunction([] { ++s_exitRequests; });
  EXPECT_TRUE(Runs("exitToOS()"));
  paLua::SetExitRequestFunction(nullptr);
  EXPECT_EQ(s_exitRequests, 1);
}

TEST_F(LuaRuntimeFunctionsTest, LoadPackageAndLoadFileGoThroughTheLoader) {
  m_modules.modules["core.util"] = "return 11";
  m_modules.files["data.tables.options.json"] = std::string("{\0}", 3);
  EXPECT_EQ(Eval("loadPackage('core.util')()"), "11");
  EXPECT_EQ(Eval("select('#', loadPackage('core.none', true))"), "0");
  EXPECT_EQ(Eval("select(2, loadPackage('core.none'))"), "Could not open package core.none");
  EXPECT_EQ(Eval("#loadFile('data.tables.options.json')"), "3");
  EXPECT_EQ(Eval("select(2, loadFile('data.none'))"), "Could not read file data.none");
}

TEST_F(LuaRuntimeFunctionsTest, ReloadScriptsRunsThePolicyTenTimes) {
  m_host.SetErrorMode(paLuaErrorMode::Reload);
  EXPECT_TRUE(Runs("reloadScripts()"));
  EXPECT_EQ(s_reloads, 10);
}

using LuaRuntimeFunctionsDeathTest = LuaRuntimeFunctionsTest;

TEST_F(LuaRuntimeFunctionsDeathTest, FatalAndDeclinedReloadsStop) {
  EXPECT_DEATH(Run("fatal('script gave up')"), "script gave up");
  EXPECT_TRUE(Fails("fatal(nil)", "string expected"));
  m_host.SetErrorMode(paLuaErrorMode::Report);
  EXPECT_DEATH(Run("reloadScripts()"), "reloadScripts");
}

}  // namespace

namespace {

// The runtime's functions and its value classes register through the binding
// list, from objects nothing references.
TEST_F(LuaScriptHostTest, BindingListRegistersTheRuntimeAndItsValueClasses) {
  paLuaBindingList::ResetRunFlags();
  lua_newtable(L);
  paLuaBindingList::RunAll(L);
  for (const char* name : {"fullGc", "loadPackage", "reloadScripts", "getLuaCallstack", "LargeInt", "CComment"}) {
    lua_getfield(L, -1, name);
    EXPECT_FALSE(lua_isnil(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
}

}  // namespace
