#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "debugger_test_host.h"
#include "engine/luabind/debugger/lua_debugger.h"

namespace {

std::vector<uint8_t> RunMode(int32_t mode) { return TildeFrame(ELuaDebuggerCommand::Run).Int32(mode).Bytes(); }
std::vector<uint8_t> Snippet(uint64_t thread, const std::string& code) {
  return TildeFrame(ELuaDebuggerCommand::RunSnippet).Id64(thread).Int32(0).String(code).Bytes();
}
std::vector<uint8_t> Locals(uint64_t thread) {
  return TildeFrame(ELuaDebuggerCommand::RetrieveLocals).Id64(thread).Int32(0).Bytes();
}

struct SnippetAnswer {
  int32_t success;
  std::string output;
  std::string result;
};

std::vector<SnippetAnswer> SnippetAnswers(const ScriptedHost& host) {
  std::vector<SnippetAnswer> answers;
  for (const TildeMessage& message : host.SentOf(ELuaDebuggerMessage::SnippetResult)) {
    MessageReader reader(message);
    SnippetAnswer answer;
    answer.success = reader.Int32();
    answer.output = reader.String();
    answer.result = reader.String();
    answers.push_back(answer);
  }
  return answers;
}

// The node lists of every `Locals` sent.
std::vector<std::vector<SentNode>> SentLocals(const ScriptedHost& host) {
  std::vector<std::vector<SentNode>> all;
  for (const TildeMessage& message : host.SentOf(ELuaDebuggerMessage::Locals)) {
    MessageReader reader(message);
    reader.Id64();
    reader.Int32();
    reader.Int32();
    all.push_back(ReadNodeList(reader));
  }
  return all;
}

class LuaDebuggerInspectTest : public testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    host = std::make_unique<ScriptedHost>(L);
    ASSERT_TRUE(host->attached);
    host->Receive(RunMode(2));
  }
  void TearDown() override {
    host.reset();
    lua_close(L);
  }
  LuaDebugger& Debugger() { return host->Debugger(); }
  void Break(int32_t line) {
    host->Receive(TildeFrame(ELuaDebuggerCommand::AddBreakpoint).Int32(line).String("game.lua").Int32(line).Bytes());
  }
  bool RunScript(const std::string& code) {
    const int top = lua_gettop(L);
    const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "@game.lua") == 0 && lua_pcall(L, 0, 0, 0) == 0;
    if (!ok) error = lua_tostring(L, -1);
    lua_settop(L, top);
    return ok;
  }
  // The id of the thread of the first stop.
  uint64_t StoppedThread() {
    const std::vector<TildeMessage> statuses = host->SentOf(ELuaDebuggerMessage::Status);
    if (statuses.empty()) return 0;
    MessageReader reader(statuses[0]);
    reader.Int32();
    return reader.Id64();
  }
  const SentNode* FindNode(const std::vector<SentNode>& nodes, const std::string& name) {
    const uint64_t id = host->IdOfText(name);
    for (const SentNode& node : nodes) {
      if (node.key.type == LUA_TSTRING && node.key.payload == id) return &node;
    }
    return nullptr;
  }

  lua_State* L = nullptr;
  std::unique_ptr<ScriptedHost> host;
  std::string error;
};

TEST_F(LuaDebuggerInspectTest, LocalsAreSentWhenChangedVanishedOrOpen) {
  Break(5);
  Break(7);
  host->Queue(RunMode(2));
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript(
      "local keep = 'k'\n"               // 1
      "local v = 5\n"                    // 2
      "local t = {a = 1, b = {}}\n"      // 3
      "local e = {}\n"                   // 4
      "v = 6\n"                          // 5 stop: v 5
      "do local inner = 1 end\n"         // 6
      "v = 7\n"))                        // 7 stop: v 6
      << error;
  const std::vector<std::vector<SentNode>> locals = SentLocals(*host);
  ASSERT_EQ(locals.size(), 2u);
  const SentNode* v = FindNode(locals[0], "v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(NumberOf(v->value), 5);
  const SentNode* t = FindNode(locals[0], "t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags & 4, 4);  // has entries, collapsed: no children sent
  EXPECT_TRUE(t->children.empty());
  const SentNode* e = FindNode(locals[0], "e");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags & 12, 0);  // no entries, no metatable
  // The second stop sends only what changed.
  ASSERT_EQ(locals[1].size(), 1u);
  EXPECT_EQ(FindNode(locals[1], "v"), &locals[1][0]);
  EXPECT_EQ(NumberOf(locals[1][0].value), 6);
  // One id and one text per distinct string.
  int keepTexts = 0;
  for (const TildeMessage& m : host->SentOf(ELuaDebuggerMessage::ValueInfo)) keepTexts += m.StringAt(12) == "keep";
  EXPECT_EQ(keepTexts, 1);
}

TEST_F(LuaDebuggerInspectTest, SnippetsReadAndWriteTheStoppedFrame) {
  Break(4);
  const auto queueSnippet = [&](const std::string& code) { host->queue.push_back(Snippet(0, code)); };
  queueSnippet("=v");
  queueSnippet("v = 5");
  queueSnippet("return 1, nil, 'a'");
  queueSnippet("x = ");
  queueSnippet("error('bad')");
  queueSnippet("=up");   // the upvalue wins over the local of the same name
  queueSnippet("=outer");  // two locals of one name: the outer one
  host->Queue(RunMode(2));
  ASSERT_TRUE(RunScript(
      "local up = 'upvalue'\n"                                     // 1
      "local function f(v)\n"                                      // 2
      "  local outer = 1 do local outer = 2 local u = up end\n"    // 3
      "  return v\n"                                               // 4 stop
      "end\n"                                                      // 5
      "result = f(3)\n"))                                          // 6
      << error;
  const std::vector<SnippetAnswer> answers = SnippetAnswers(*host);
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0].success, 1);
  EXPECT_EQ(answers[0].result, "3");
  EXPECT_EQ(answers[1].success, 1);
  EXPECT_EQ(answers[1].result, "");
  EXPECT_EQ(answers[2].result, "1, nil, a");
  EXPECT_EQ(answers[3].success, 0);
  EXPECT_EQ(answers[3].result.rfind("<<compile error: ", 0), 0u);
  EXPECT_EQ(answers[4].success, 0);
  EXPECT_EQ(answers[4].result.rfind("<<evaluation error: ", 0), 0u);
  EXPECT_NE(answers[4].result.find("bad"), std::string::npos);
  EXPECT_EQ(answers[5].result, "upvalue");
  EXPECT_EQ(answers[6].result, "1");
  // The assignment reached the local: the function returned 5.
  lua_getglobal(L, "result");
  EXPECT_EQ(lua_tonumber(L, -1), 5);
  lua_pop(L, 1);
  // Each snippet during the stop sent fresh locals; the one after "v = 5" shows it.
  const std::vector<std::vector<SentNode>> locals = SentLocals(*host);
  ASSERT_GE(locals.size(), 3u);
  const SentNode* v = FindNode(locals[2], "v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(NumberOf(v->value), 5);
}

TEST_F(LuaDebuggerInspectTest, AutocompleteWatchesAndUnknownIds) {
  ASSERT_TRUE(RunScript("options = {alpha = 1, beta = 'b', [3] = true}\n")) << error;
  const auto autocomplete = [&](int32_t request, uint64_t thread, const std::string& expression) {
    host->sent.clear();
    host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveAutocompleteOptions)
                      .Int32(request).Id64(thread).Int32(0).String(expression).Bytes());
    const std::vector<TildeMessage> answers = host->SentOf(ELuaDebuggerMessage::AutocompleteOptions);
    return answers.empty() ? TildeMessage{} : answers.back();
  };
  TildeMessage answer = autocomplete(7, 0, "options");
  EXPECT_EQ(answer.Int32At(0), 7);
  EXPECT_EQ(answer.Int32At(4), 3);
  answer = autocomplete(8, 0, "1 + 1");
  EXPECT_EQ(answer.Int32At(4), -1);
  EXPECT_EQ(answer.StringAt(8), "Expression does not evaluate to a table");
  answer = autocomplete(9, 0, "nosuch.field");
  EXPECT_EQ(answer.Int32At(4), -1);
  EXPECT_EQ(answer.StringAt(8).rfind("<<evaluation error: ", 0), 0u);
  answer = autocomplete(10, 987654, "options");
  EXPECT_EQ(answer.StringAt(8), "Could not find thread context");

  // Snippets outside a stop run against the globals.
  host->sent.clear();
  host->Receive(Snippet(0, "=options.alpha"));
  host->Receive(Snippet(424242, "=1"));
  std::vector<SnippetAnswer> answers = SnippetAnswers(*host);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].result, "1");
  EXPECT_EQ(answers[1].success, 0);
  EXPECT_EQ(answers[1].result, "Could not find thread context");

  // Watches on the main thread (its id from the thread table).
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveThreads).Bytes());
  const uint64_t main = host->IdOfText("THREAD <<main>>");
  ASSERT_NE(main, 0u);
  host->Receive(TildeFrame(ELuaDebuggerCommand::AddWatch).String("options.beta").Int32(1).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::AddWatch).String("nosuch.x").Int32(2).Bytes());
  host->sent.clear();
  host->Receive(TildeFrame(ELuaDebuggerCommand::UpdateWatch).Int32(99).Id64(main).Int32(0).Bytes());
  EXPECT_EQ(host->SentOf(ELuaDebuggerMessage::Watches).size(), 1u);  // an unknown watch id still answers
  host->sent.clear();
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveWatches).Id64(main).Int32(0).Bytes());
  const std::vector<TildeMessage> watches = host->SentOf(ELuaDebuggerMessage::Watches);
  ASSERT_EQ(watches.size(), 1u);
  MessageReader reader(watches[0]);
  EXPECT_EQ(reader.Id64(), main);
  ASSERT_EQ(reader.Int32(), 2);
  EXPECT_EQ(reader.Int32(), 1);
  reader.Value();
  const LuaDebuggerValue beta = reader.Value();
  EXPECT_EQ(beta.payload, host->IdOfText("b"));
  EXPECT_EQ(reader.Int16() & 1, 1);  // present
  EXPECT_EQ(reader.Int16(), 3);
  reader.Int32();
  EXPECT_EQ(reader.Int32(), 2);
  reader.Value();
  reader.Value();
  EXPECT_EQ(reader.Int16() & 1, 0);  // failed: not present, the error text as value

  // Ids that name nothing, or name a value since collected, do nothing.
  lua_State* co = lua_newthread(L);
  (void)co;
  const LuaDebuggerValue described = Debugger().Describe(L, -1);
  lua_pop(L, 1);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Debugger().FindAndPushThread(described.payload), nullptr);
  EXPECT_EQ(Debugger().FindAndPushThread(0), nullptr);
  EXPECT_EQ(Debugger().FindAndPushThread(~uint64_t{0}), nullptr);  // never given out
  EXPECT_EQ(Debugger().FindAndPushThread(host->IdOfText("b")), nullptr);  // a string, not a thread
  host->sent.clear();
  host->Receive(Locals(described.payload));
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveWatches).Id64(123456789).Int32(0).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveStatus).Id64(described.payload).Int32(0).Bytes());
  host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveStatus).Id64(~uint64_t{0}).Int32(0).Bytes());
  EXPECT_TRUE(host->SentOf(ELuaDebuggerMessage::Locals).empty());
  EXPECT_TRUE(host->SentOf(ELuaDebuggerMessage::Watches).empty());
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaDebuggerInspectTest, ThreadRecordsFollowTheThreadTable) {
  ASSERT_TRUE(RunScript(
      "co = coroutine.create(function() coroutine.yield() end)\n"
      "coroutine.resume(co)\n"
      "ThreadTable[co] = {name = 'worker', threadid = 4.7, state = 2, peak_time = 1.5}\n"
      "plain = coroutine.create(function() end)\n"
      "ThreadTable[plain] = 5\n")) << error;
  const auto threadRecords = [&] {
    host->sent.clear();
    host->Receive(TildeFrame(ELuaDebuggerCommand::RetrieveThreads).Bytes());
    return host->SentOf(ELuaDebuggerMessage::Threads);
  };
  std::vector<TildeMessage> sent = threadRecords();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Int32At(0), 3);
  const auto& records = Debugger().GetThreadRecords();
  bool sawWorker = false;
  bool sawPlain = false;
  for (const auto& [id, record] : records) {
    if (record.name == "worker") {
      sawWorker = true;
      EXPECT_EQ(record.threadId, 4);
      EXPECT_EQ(record.state, 2);
      EXPECT_EQ(record.peakTime, 1.5);
      EXPECT_EQ(record.averageTime, -1);
      EXPECT_FALSE(record.function.empty());  // suspended inside its function
    } else if (record.name.empty()) {
      sawPlain = true;
      EXPECT_EQ(record.threadId, -1);
      EXPECT_TRUE(record.function.empty());  // not started: no frame
    }
  }
  EXPECT_TRUE(sawWorker && sawPlain);
  // Unchanged: nothing to send. Removed: once as gone, then no more.
  EXPECT_EQ(threadRecords()[0].Int32At(0), 0);
  ASSERT_TRUE(RunScript("ThreadTable[plain] = nil\n")) << error;
  EXPECT_EQ(threadRecords()[0].Int32At(0), 1);
  EXPECT_EQ(threadRecords()[0].Int32At(0), 0);
  EXPECT_EQ(records.size(), 2u);
}

int CallStackDepth(lua_State* state) {
  std::vector<LuaDebugger::Frame> frames;
  const int32_t current = LuaDebugger::GetCurrent()->BuildCallStack(state, frames);
  lua_pushinteger(state, static_cast<lua_Integer>(frames.size()));
  lua_pushinteger(state, current);
  return 2;
}

TEST_F(LuaDebuggerInspectTest, CallStacksStartAtTheFirstLuaFrameAndAreCut) {
  lua_register(L, "stackDepth", &CallStackDepth);
  ASSERT_TRUE(RunScript(
      "local function deep(n) if n == 0 then return stackDepth() end return (deep(n - 1)) end\n"
      "shallow, current = stackDepth()\n"
      "deepCount = deep(1100)\n")) << error;
  lua_getglobal(L, "shallow");
  EXPECT_EQ(lua_tointeger(L, -1), 2);
  lua_getglobal(L, "current");
  EXPECT_EQ(lua_tointeger(L, -1), 1);  // level 0 is the C function
  lua_getglobal(L, "deepCount");
  EXPECT_EQ(lua_tointeger(L, -1), LuaDebugger::kMaxCallStackFrames);
  lua_pop(L, 3);
}

}  // namespace
