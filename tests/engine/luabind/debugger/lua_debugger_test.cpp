#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debugger_test_host.h"
#include "engine/luabind/debugger/lua_debugger.h"

namespace {

std::vector<uint8_t> RunMode(int32_t mode) { return TildeFrame(ELuaDebuggerCommand::Run).Int32(mode).Bytes(); }
std::vector<uint8_t> AddBreakpoint(int32_t id, const std::string& file, int32_t line) {
  return TildeFrame(ELuaDebuggerCommand::AddBreakpoint).Int32(id).String(file).Int32(line).Bytes();
}

class LuaDebuggerTest : public testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    Remake();
    ASSERT_TRUE(host->attached);
  }
  void TearDown() override {
    host.reset();
    lua_close(L);
  }
  LuaDebugger& Debugger() { return host->Debugger(); }
  // A fresh host (one debugger at a time: the old one goes first).
  void Remake() {
    host.reset();
    host = std::make_unique<ScriptedHost>(L);
  }
  // Runs `code` as the script file "scripts/game.lua" (chunk name
  // "@scripts\game.lua"); false with the error text on failure.
  bool RunScript(const std::string& code, const char* chunk = "@scripts\\game.lua", bool announceErrors = false) {
    const int top = lua_gettop(L);
    if (announceErrors) lua_pushcfunction(L, &LuaDebugger::UnhandledErrorHandler);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunk) != 0) {
      error = lua_tostring(L, -1);
      lua_settop(L, top);
      return false;
    }
    const bool ok = lua_pcall(L, 0, 0, announceErrors ? top + 1 : 0) == 0;
    if (!ok) error = lua_tostring(L, -1);
    lua_settop(L, top);
    return ok;
  }
  // The lines of the `Status` 1 messages, in order.
  std::vector<int32_t> StopLines() {
    std::vector<int32_t> lines;
    for (const TildeMessage& message : host->SentOf(ELuaDebuggerMessage::Status)) {
      MessageReader reader(message);
      if (reader.Int32() != 1) continue;
      reader.Id64();
      lines.push_back(reader.Int32());
    }
    return lines;
  }

  lua_State* L = nullptr;
  std::unique_ptr<ScriptedHost> host;
  std::string error;
};

// Breakpoints and the errors to ignore.

TEST_F(LuaDebuggerTest, BreakpointsAreKeptByInternedSourceNameAndLine) {
  host->Receive(AddBreakpoint(7, "Scripts/Game.lua", 3));
  host->Receive(AddBreakpoint(0, "scripts/game.lua", 4));   // stored, never stops
  host->Receive(AddBreakpoint(-2, "scripts/game.lua", 5));
  host->Receive(AddBreakpoint(8, "scripts/game.lua", 6));
  host->Receive(AddBreakpoint(9, "scripts/game.lua", 6));  // the same line twice
  const std::vector<TildeMessage> added = host->SentOf(ELuaDebuggerMessage::BreakpointAdded);
  ASSERT_EQ(added.size(), 5u);
  EXPECT_EQ(added[0].Int32At(0), 7);
  EXPECT_EQ(added[0].Int32At(4), 1);
  EXPECT_EQ(Debugger().GetBreakpointCount(), 5);

  const char* source = Debugger().InternSourceName("@scripts\\game.lua");
  EXPECT_EQ(source, Debugger().InternSourceName("@scripts\\game.lua"));  // one address per name
  EXPECT_TRUE(Debugger().HasBreakpoint(source, 3));  // lower-cased, backslashes
  EXPECT_FALSE(Debugger().HasBreakpoint(Debugger().InternSourceName("@Scripts\\Game.lua"), 3));
  EXPECT_FALSE(Debugger().HasBreakpoint(source, 4));
  EXPECT_FALSE(Debugger().HasBreakpoint(source, 5));
  EXPECT_TRUE(Debugger().HasBreakpoint(source, 6));

  // Removing one of two on a line clears the line; an unknown id is still answered.
  host->Receive(TildeFrame(ELuaDebuggerCommand::RemoveBreakpoint).Int32(9).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::RemoveBreakpoint).Int32(1234).Bytes());
  EXPECT_FALSE(Debugger().HasBreakpoint(source, 6));
  EXPECT_EQ(Debugger().GetBreakpointCount(), 4);
  const std::vector<TildeMessage> removed = host->SentOf(ELuaDebuggerMessage::BreakpointRemoved);
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[1].Int32At(0), 1234);

  host->Receive(TildeFrame(ELuaDebuggerCommand::ClearBreakpoints).Bytes());
  EXPECT_EQ(Debugger().GetBreakpointCount(), 0);
  EXPECT_FALSE(Debugger().HasBreakpoint(source, 3));
}

TEST_F(LuaDebuggerTest, TheBreakpointPoolRefusesThe257thAndDetachEmptiesEverything) {
  for (int32_t i = 1; i <= LuaDebugger::kMaxBreakpoints + 1; ++i) host->Receive(AddBreakpoint(i, "a.lua", i));
  EXPECT_EQ(Debugger().GetBreakpointCount(), LuaDebugger::kMaxBreakpoints);
  EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::BreakpointAdded).size(), size_t{LuaDebugger::kMaxBreakpoints});
  host->Receive(TildeFrame(ELuaDebuggerCommand::IgnoreError).String("a.lua").Int32(3).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::AddWatch).String("1").Int32(1).Bytes());
  EXPECT_TRUE(Debugger().IsIgnoredError(Debugger().InternSourceName("@a.lua"), 3));

  Debugger().Detach();
  EXPECT_EQ(Debugger().GetBreakpointCount(), 0);
  EXPECT_EQ(Debugger().GetWatchCount(), 0);
  EXPECT_EQ(lua_gethook(L), nullptr);
  ASSERT_TRUE(Debugger().Attach(L));
  EXPECT_FALSE(Debugger().IsIgnoredError(Debugger().InternSourceName("@a.lua"), 3));
  host->Receive(AddBreakpoint(1, "a.lua", 1));  // the pool is whole again
  EXPECT_EQ(Debugger().GetBreakpointCount(), 1);
}

// Stops, stepping and run control.

constexpr const char kSteppingScript[] =
    "local function callee()\n"  // 1
    "  local x = 1\n"            // 2
    "  return x\n"               // 3
    "end\n"                      // 4
    "local a = 0\n"              // 5
    "a = callee()\n"             // 6
    "a = a + 1\n"                // 7
    "a = a + 2\n";               // 8

TEST_F(LuaDebuggerTest, SteppingStopsWhereEachModeSays) {
  struct Case {
    const char* name;
    std::vector<int32_t> modes;  // the client's "Run" at each stop
    std::vector<int32_t> lines;  // the stops
  };
  const Case cases[] = {
      {"run", {2}, {5}},
      {"step over skips the callee", {3, 3, 3, 2}, {5, 6, 7, 8}},
      // The runtime reports line 6 again when the call returns into it.
      {"step into enters it", {3, 4, 4, 4, 2}, {5, 6, 2, 3, 6}},
      {"step out returns to the caller", {3, 4, 5, 2}, {5, 6, 2, 6}},
      {"resume after a step over steps over again", {3, 6, 2}, {5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remake();
    host->Receive(AddBreakpoint(1, "scripts/game.lua", 5));
    host->Receive(RunMode(2));
    for (const int32_t mode : c.modes) host->Queue(RunMode(mode));
    ASSERT_TRUE(RunScript(kSteppingScript)) << error;
    EXPECT_EQ(StopLines(), c.lines);
    EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);
  }
}

TEST_F(LuaDebuggerTest, AStopReportsItselfAndResumes) {
  host->Receive(AddBreakpoint(1, "scripts/game.lua", 2));
  host->Receive(RunMode(2));
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript("local v = 5\nv = 6\n")) << error;

  std::vector<int32_t> ids;
  for (const TildeMessage& message : host->Sent()) {
    if (message.id != static_cast<int32_t>(ELuaDebuggerMessage::ValueInfo)) ids.push_back(message.id);
  }
  const auto id = [](ELuaDebuggerMessage m) { return static_cast<int32_t>(m); };
  const std::vector<int32_t> expected = {
      id(ELuaDebuggerMessage::BreakpointAdded), id(ELuaDebuggerMessage::Status), id(ELuaDebuggerMessage::CallStack),
      id(ELuaDebuggerMessage::Locals),          id(ELuaDebuggerMessage::Watches), id(ELuaDebuggerMessage::Threads),
      id(ELuaDebuggerMessage::Status)};
  EXPECT_EQ(ids, expected);

  const std::vector<TildeMessage> statuses = host->SentOf(ELuaDebuggerMessage::Status);
  MessageReader stopped(statuses[0]);
  EXPECT_EQ(stopped.Int32(), 1);
  const uint64_t thread = stopped.Id64();
  EXPECT_NE(thread, 0u);
  EXPECT_EQ(stopped.Int32(), 2);
  EXPECT_EQ(stopped.String(), "scripts\\game.lua");
  MessageReader running(statuses[1]);
  EXPECT_EQ(running.Int32(), 3);
  EXPECT_EQ(running.Id64(), 0u);

  MessageReader stack(host->SentOf(ELuaDebuggerMessage::CallStack)[0]);
  EXPECT_EQ(stack.Id64(), thread);
  EXPECT_EQ(stack.Int32(), 0);  // the current level: the chunk itself
  ASSERT_EQ(stack.Int32(), 1);
  EXPECT_NE(stack.String().find("[main]"), std::string::npos);
  EXPECT_EQ(stack.String(), "scripts\\game.lua");
  EXPECT_EQ(stack.Int32(), 2);

  // The local v, 5 at the stop.
  MessageReader locals(host->SentOf(ELuaDebuggerMessage::Locals)[0]);
  locals.Id64();
  locals.Int32();
  locals.Int32();
  const std::vector<SentNode> nodes = ReadNodeList(locals);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].key.payload, host->IdOfText("v"));
  EXPECT_EQ(NumberOf(nodes[0].value), 5);
  EXPECT_EQ(nodes[0].kind, 1);
  EXPECT_EQ(nodes[0].flags & 1, 1);  // present
}

TEST_F(LuaDebuggerTest, ScriptedBreakOneLineLoopsAndConnectionLoss) {
  // "breakpoint" with no breakpoints stops at the next line.
  LuaDebugger::RegisterScriptFunctions(L, LUA_GLOBALSINDEX);
  host->Receive(RunMode(2));
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript("breakpoint()\nlocal a = 1\n")) << error;
  EXPECT_EQ(StopLines(), std::vector<int32_t>{2});

  // A loop on one line stops once, not at each pass.
  Remake();
  host->Receive(AddBreakpoint(1, "scripts/game.lua", 2));
  host->Receive(RunMode(2));
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript("local x = 0\nfor i = 1, 5 do x = x + i end\nreturn x\n")) << error;
  EXPECT_EQ(StopLines(), std::vector<int32_t>{2});

  // The connection ends during a stop: the loop returns, the hook detaches
  // and the script goes on.
  Remake();
  host->Receive(AddBreakpoint(1, "scripts/game.lua", 1));
  host->Receive(RunMode(2));
  ASSERT_TRUE(RunScript("done = 1\n")) << error;
  EXPECT_EQ(StopLines(), std::vector<int32_t>{1});
  EXPECT_FALSE(Debugger().IsAttached());
  EXPECT_EQ(lua_gethook(L), nullptr);
  lua_getglobal(L, "done");
  EXPECT_EQ(lua_tonumber(L, -1), 1);
  lua_pop(L, 1);
}

TEST_F(LuaDebuggerTest, UnhandledErrorsStopUnlessIgnoredOrLoadedFromAString) {
  host->Receive(RunMode(2));
  host->Queue(RunMode(2));
  EXPECT_FALSE(RunScript("local a = 1\nerror('boom')\n", "@scripts\\err.lua", true));
  const std::vector<TildeMessage> statuses = host->SentOf(ELuaDebuggerMessage::Status);
  ASSERT_GE(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].Int32At(0), 2);
  const std::vector<TildeMessage> texts = host->SentOf(ELuaDebuggerMessage::ErrorText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].StringAt(0).find("boom"), std::string::npos);
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);

  // Ignored at its first Lua frame: nothing at all.
  Remake();
  host->Receive(RunMode(2));
  host->Receive(TildeFrame(ELuaDebuggerCommand::IgnoreError).String("scripts/err.lua").Int32(2).Bytes());
  host->sent.clear();
  EXPECT_FALSE(RunScript("local a = 1\nerror('boom')\n", "@scripts\\err.lua", true));
  EXPECT_TRUE(host->sent.empty());
  EXPECT_EQ(host->polls, 0);

  // An error raised by code loaded from a string: reported, not stopped at.
  host->sent.clear();
  EXPECT_FALSE(RunScript("local t = nil\nt.x = 1", "=console", true));
  EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::ErrorText).size(), 1u);
  for (const TildeMessage& message : host->SentOf(ELuaDebuggerMessage::Status)) EXPECT_NE(message.Int32At(0), 2);
  EXPECT_EQ(host->polls, 0);
}

// Errors that no message handler sees: inside the scripts' own "pcall" and
// inside coroutines.

// The `Status` 2 messages as {line, file}.
std::vector<std::pair<int32_t, std::string>> ErrorStops(const ScriptedHost& host) {
  std::vector<std::pair<int32_t, std::string>> stops;
  for (const TildeMessage& message : host.SentOf(ELuaDebuggerMessage::Status)) {
    MessageReader reader(message);
    if (reader.Int32() != 2) continue;
    reader.Id64();
    const int32_t line = reader.Int32();
    stops.emplace_back(line, reader.String());
  }
  return stops;
}

std::string GlobalText(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const char* text = lua_tostring(L, -1);
  std::string result = text ? text : "<not a string>";
  lua_pop(L, 1);
  return result;
}

TEST_F(LuaDebuggerTest, AnErrorInsidePcallStopsInTheErringFrame) {
  host->Receive(RunMode(2));
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript("local function fail(n)\n"
                        "  local depth = n\n"
                        "  return depth + nil\n"
                        "end\n"
                        "local ok, message = pcall(fail, 3)\n"
                        "outcome = tostring(ok) .. ' ' .. message\n"))
      << error;
  EXPECT_EQ(ErrorStops(*host), (std::vector<std::pair<int32_t, std::string>>{{3, "scripts\\game.lua"}}));
  const std::vector<TildeMessage> texts = host->SentOf(ELuaDebuggerMessage::ErrorText);
  ASSERT_EQ(texts.size(), 1u);
  const std::string message = "scripts\\game.lua:3: attempt to perform arithmetic on local 'depth' (a nil value)";
  EXPECT_EQ(texts[0].StringAt(0).substr(0, 33), message.substr(0, 33));
  // "Run" let pcall answer as the original does.
  EXPECT_EQ(GlobalText(L, "outcome"), "false " + texts[0].StringAt(0));
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);

  // The stack had not unwound: the erring function is the current frame and
  // its local is reported.
  MessageReader stack(host->SentOf(ELuaDebuggerMessage::CallStack)[0]);
  stack.Id64();
  const int32_t current = stack.Int32();
  ASSERT_GT(stack.Int32(), current);
  for (int32_t i = 0; i < current; ++i) {
    stack.String();
    stack.String();
    stack.Int32();
  }
  stack.String();
  EXPECT_EQ(stack.String(), "scripts\\game.lua");
  EXPECT_EQ(stack.Int32(), 3);
  MessageReader locals(host->SentOf(ELuaDebuggerMessage::Locals)[0]);
  locals.Id64();
  locals.Int32();
  locals.Int32();
  const std::vector<SentNode> nodes = ReadNodeList(locals);
  ASSERT_EQ(nodes.size(), 2u);  // n and depth
  EXPECT_EQ(nodes[1].key.payload, host->IdOfText("depth"));
  EXPECT_EQ(NumberOf(nodes[1].value), 3);
}

TEST_F(LuaDebuggerTest, PcallErrorsIgnoredOrFromStringsDoNotStop) {
  host->Receive(RunMode(2));
  host->Receive(TildeFrame(ELuaDebuggerCommand::IgnoreError).String("scripts/game.lua").Int32(2).Bytes());
  host->sent.clear();
  ASSERT_TRUE(RunScript("local ok\n"
                        "ok = pcall(error, 'ignored')\n"
                        "assert(not ok)\n"))
      << error;
  EXPECT_TRUE(host->sent.empty());
  EXPECT_EQ(host->polls, 0);

  // Code loaded from a string: the text goes to the client, the game goes on.
  ASSERT_TRUE(RunScript("local ok, message = pcall(function() local t = nil; return t.x end)\n"
                        "assert(not ok and message:find('index'))\n",
                        "=console"))
      << error;
  const std::vector<TildeMessage> texts = host->SentOf(ELuaDebuggerMessage::ErrorText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].StringAt(0).find("console:1:"), std::string::npos);
  EXPECT_TRUE(ErrorStops(*host).empty());
  EXPECT_EQ(host->polls, 0);
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);
}

TEST_F(LuaDebuggerTest, TheWrappersAnswerAsTheOriginalsDo) {
  host->Receive(RunMode(2));
  // No error raised here: results, counts, yields across a protected call.
  ASSERT_TRUE(RunScript("assert(select('#', pcall(function() return 1, nil, 3 end)) == 4)\n"
                        "local co = coroutine.create(function(a)\n"
                        "  return pcall(function() return coroutine.yield(a) + 1 end)\n"
                        "end)\n"
                        "local _, y = coroutine.resume(co, 7)\n"
                        "local _, ok, v = coroutine.resume(co, 41)\n"
                        "assert(y == 7 and ok == true and v == 42)\n"
                        "local w = coroutine.wrap(function(...) local a = coroutine.yield(...) return a * 2 end)\n"
                        "local p, q = w(1, 2)\n"
                        "assert(p == 1 and q == 2 and w(21) == 42)\n"
                        "assert(coroutine.status(co) == 'dead')\n"))
      << error;
  // Argument errors are the originals' own.
  EXPECT_FALSE(RunScript("pcall()\n"));
  EXPECT_NE(error.find("bad argument #1"), std::string::npos) << error;
  EXPECT_FALSE(RunScript("coroutine.create(5)\n"));
  EXPECT_NE(error.find("function expected"), std::string::npos) << error;
  EXPECT_TRUE(host->sent.empty());
  EXPECT_EQ(host->polls, 0);
}

TEST_F(LuaDebuggerTest, ErrorsInsideCoroutinesStopOnceWhereRaised) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"resume",
       "local co = coroutine.create(function()\n"
       "  local t = {}\n"
       "  return t.x.y\n"
       "end)\n"
       "local ok, value = coroutine.resume(co)\n"
       "outcome = tostring(ok) .. ' ' .. tostring(value:find('index') ~= nil) .. ' ' .. coroutine.status(co)\n"},
      {"wrap, its caller under pcall",
       "local w = coroutine.wrap(function()\n"
       "  local t = {}\n"
       "  return t.x.y\n"
       "end)\n"
       "local ok, value = pcall(w)\n"
       "outcome = tostring(ok) .. ' ' .. tostring(value:find('index') ~= nil) .. ' dead'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remake();
    host->Receive(RunMode(2));
    host->Queue(RunMode(2));
    ASSERT_TRUE(RunScript(c.script)) << error;
    EXPECT_EQ(ErrorStops(*host), (std::vector<std::pair<int32_t, std::string>>{{3, "scripts\\game.lua"}}));
    EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::ErrorText).size(), 1u);
    EXPECT_EQ(GlobalText(L, "outcome"), "false true dead");
    // The stop names the coroutine, not the main thread.
    MessageReader status(host->SentOf(ELuaDebuggerMessage::Status)[0]);
    status.Int32();
    lua_pushthread(L);
    EXPECT_NE(status.Id64(), Debugger().Describe(L, -1).payload);
    lua_pop(L, 1);
  }
}

TEST_F(LuaDebuggerTest, DetachPutsTheOriginalsBack) {
  const auto isC = [&](const char* table, const char* name) {
    lua_getglobal(L, table ? table : name);
    if (table) lua_getfield(L, -1, name);
    const bool c = lua_iscfunction(L, -1) != 0;
    lua_settop(L, 0);
    return c;
  };
  const auto originals = [&] { return isC(nullptr, "pcall") && isC("coroutine", "create") && isC("coroutine", "wrap"); };
  EXPECT_FALSE(isC(nullptr, "pcall"));
  EXPECT_FALSE(isC("coroutine", "create"));
  EXPECT_FALSE(isC("coroutine", "wrap"));
  Debugger().Detach();
  EXPECT_TRUE(originals());

  // A new connection before the old one detached keeps the true originals.
  ASSERT_TRUE(Debugger().Attach(L));
  ASSERT_TRUE(Debugger().Attach(L));
  Debugger().Detach();
  EXPECT_TRUE(originals());

  // A function a script put in place meanwhile stays.
  ASSERT_TRUE(Debugger().Attach(L));
  ASSERT_TRUE(RunScript("mine = function() return 'mine' end\npcall = mine\n")) << error;
  Debugger().Detach();
  ASSERT_TRUE(RunScript("assert(pcall == mine)\nassert(coroutine.create ~= nil)\n")) << error;
  EXPECT_TRUE(isC("coroutine", "create"));
}

TEST_F(LuaDebuggerTest, ErrorsInsideTheDebuggersOwnEvaluationDoNotStop) {
  // A watch calls a function with a breakpoint on its line: evaluating it
  // runs through without a stop (a stop there could detach and free the
  // watch being evaluated).
  ASSERT_TRUE(RunScript("function probed()\n  return 42\nend\n")) << error;
  host->Receive(AddBreakpoint(1, "scripts/game.lua", 2));
  host->Receive(TildeFrame(ELuaDebuggerCommand::AddWatch).String("probed()").Int32(2).Bytes());
  host->Receive(RunMode(2));
  lua_pushthread(L);
  const uint64_t main = Debugger().Describe(L, -1).payload;
  lua_pop(L, 1);
  host->Receive(TildeFrame(ELuaDebuggerCommand::RunSnippet)
                    .Id64(0)
                    .Int32(0)
                    .String("return pcall(error, 'from a snippet')")
                    .Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::AddWatch).String("select(2, pcall(error, 'w'))").Int32(1).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveWatches).Id64(main).Int32(0).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveAutocompleteOptions)
                    .Int32(1)
                    .Id64(0)
                    .Int32(0)
                    .String("{pcall(error, 'a')}")
                    .Bytes());
  const std::vector<TildeMessage> results = host->SentOf(ELuaDebuggerMessage::SnippetResult);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Int32At(0), 1);
  EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::Watches).size(), 1u);
  EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::AutocompleteOptions).size(), 1u);
  EXPECT_TRUE(host->SentOf(ELuaDebuggerMessage::ErrorText).empty());
  EXPECT_TRUE(host->SentOf(ELuaDebuggerMessage::Status).empty());
  EXPECT_EQ(host->polls, 0);
}

TEST_F(LuaDebuggerTest, RunFollowsTheModeRules) {
  host->Receive(RunMode(3));  // step over while running: ignored
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::NotStarted);
  host->Receive(RunMode(1));  // the hook's own mode
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::NotStarted);
  host->Receive(RunMode(6));  // resume while running behaves as itself
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Resume);
  host->Receive(RunMode(0));
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Break);
  // Outside a stop, "RetrieveStatus" only flushes.
  host->sent.clear();
  host->Receive(RunMode(2));
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveStatus).Id64(12345).Int32(0).Bytes());
  EXPECT_TRUE(host->sent.empty());
}

}  // namespace
