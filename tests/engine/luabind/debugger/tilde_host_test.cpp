#include <gtest/gtest.h>

#include <lua.hpp>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "debugger_test_host.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "engine/luabind/debugger/tilde_start_up.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_test_fixture.h"
#include "tilde_test_client.h"

namespace {

std::vector<uint8_t> RunFrame(int32_t mode) { return TildeFrame(ELuaDebuggerCommand::Run).Int32(mode).Bytes(); }

// A loopback port nothing listens on at the moment (the system's choice).
uint16_t FreePort() {
  paNetSocket socket;
  paNetAddress address;
  address.SetIPv4(paNetAddress::kLoopback, 0);
  paNetAddress bound;
  if (!socket.Initialise(address) || !socket.GetBoundAddress(bound)) return 0;
  return bound.GetPort();
}

// Reads what the game says on every new connection.
void ExpectGreeting(TildeTestClient& client, paTildeHost* host) {
  TildeMessage message;
  ASSERT_TRUE(client.Read(message, host));
  EXPECT_EQ(message.id, static_cast<int32_t>(ELuaDebuggerMessage::Connected));
  EXPECT_EQ(message.length, 20);
  EXPECT_EQ(message.Int32At(0), 18);
  EXPECT_EQ(message.Int32At(4), 8);
  EXPECT_EQ(message.Int32At(8), 8);
  ASSERT_TRUE(client.Read(message, host));
  EXPECT_EQ(message.id, static_cast<int32_t>(ELuaDebuggerMessage::TargetName));
  EXPECT_EQ(message.StringAt(0), "Decider");
}

class TildeHostTest : public testing::Test {
 protected:
  void SetUp() override { L = luaL_newstate(); }
  void TearDown() override {
    host.reset();
    lua_close(L);
  }
  void MakeHost(int32_t basePort, bool clientMode) {
    host = std::make_unique<paTildeHost>(paString::FromCString("Decider"));
    host->Initialise(L, basePort, clientMode);
    host->SetDisconnectCallback([](void* count) { ++*static_cast<int*>(count); }, &disconnects);
  }
  LuaDebugger& Debugger() { return *host->GetComms()->GetDebugger(); }
  // Polls until the host reports the connection closed (bounded).
  bool PollsUntilClosed() {
    for (int i = 0; i < 3000; ++i) {
      if (!host->Poll()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  lua_State* L = nullptr;
  std::unique_ptr<paTildeHost> host;
  int disconnects = 0;
};

TEST_F(TildeHostTest, ServerModeHandshakeDisconnectAndReconnect) {
  MakeHost(FreePort(), /*clientMode=*/false);
  ASSERT_TRUE(host->IsListening());
  lua_getglobal(L, "ThreadTable");
  EXPECT_TRUE(lua_istable(L, -1));
  lua_pop(L, 1);

  TildeTestClient client;
  ASSERT_TRUE(client.Connect(host->GetListenPort()));
  client.Send(RunFrame(2));  // waiting in the socket before the game accepts
  ExpectGreeting(client, host.get());
  EXPECT_TRUE(host->IsConnected());
  EXPECT_TRUE(Debugger().IsAttached());
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);
  EXPECT_NE(lua_gethook(L), nullptr);
  lua_getfield(L, LUA_REGISTRYINDEX, "LuaDebugger");
  EXPECT_TRUE(lua_istable(L, -1));
  lua_pop(L, 1);

  client.Close();
  EXPECT_TRUE(PollsUntilClosed());
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(host->IsConnected());
  EXPECT_TRUE(Debugger().IsDetachRequested());

  // The same port serves the next client, which is not held for "Run" again.
  TildeTestClient second;
  ASSERT_TRUE(second.Connect(host->GetListenPort()));
  ExpectGreeting(second, host.get());
  EXPECT_TRUE(Debugger().IsAttached());
  EXPECT_FALSE(Debugger().IsDetachRequested());
  host.reset();
  EXPECT_EQ(lua_gethook(L), nullptr);  // the host's end detaches
}

TEST_F(TildeHostTest, TakenBasePortFallsBackToTheNext) {
  paNetSocket other;
  paNetAddress address;
  address.SetIPv4(paNetAddress::kLoopback, 0);
  paNetAddress taken;
  ASSERT_TRUE(other.Initialise(address) && other.Listen(1) && other.GetBoundAddress(taken));
  MakeHost(taken.GetPort(), /*clientMode=*/false);
  ASSERT_TRUE(host->IsListening());
  EXPECT_GT(host->GetListenPort(), taken.GetPort());
  EXPECT_LT(host->GetListenPort(), taken.GetPort() + paTildeHost::kPortAttempts);
  // Loopback only: the debugger runs what its client sends.
  paNetAddress listening;
  listening.SetIPv4(paNetAddress::kLoopback, host->GetListenPort());
  EXPECT_STREQ(listening.ToString().GetText(),
               (std::string("127.0.0.1:") + std::to_string(host->GetListenPort())).c_str());
  EXPECT_FALSE(host->WaitForConnection(0));
}

TEST_F(TildeHostTest, ClientModeConnectsToTheDebuggerApplication) {
  TildeTestClient application;
  uint16_t port = 0;
  ASSERT_TRUE(application.Listen(port));
  MakeHost(port, /*clientMode=*/true);
  EXPECT_FALSE(host->IsListening());
  // The application answers from its own thread: the game holds still in
  // Connect until it has said "Run".
  std::thread peer([&] {
    if (!application.Accept()) return;
    application.Send(RunFrame(2));
    ExpectGreeting(application, nullptr);
  });
  EXPECT_TRUE(host->Connect("127.0.0.1", port));
  peer.join();
  EXPECT_TRUE(host->IsConnected());
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);

  application.Close();
  EXPECT_TRUE(PollsUntilClosed());
  EXPECT_EQ(disconnects, 1);
}

TEST_F(TildeHostTest, ClientModeWithoutAnApplicationGivesUp) {
  MakeHost(0, /*clientMode=*/true);
  EXPECT_FALSE(host->Connect("127.0.0.1", FreePort()));
  EXPECT_FALSE(host->Connect("not an address", 10000));
  EXPECT_FALSE(host->IsConnected());
  EXPECT_FALSE(host->LaunchClient("tilde.exe", "127.0.0.1", 10000, true));  // never starts a program
}

TEST_F(TildeHostTest, MalformedFrameDropsTheConnection) {
  MakeHost(FreePort(), /*clientMode=*/false);
  TildeTestClient client;
  ASSERT_TRUE(client.Connect(host->GetListenPort()));
  client.Send(RunFrame(2));
  ExpectGreeting(client, host.get());
  // A length that is not a multiple of 4, then a command that must not run.
  client.Send(Join({TildeFrame(ELuaDebuggerCommand::Connect).Int32(0).Bytes(10),
                    TildeFrame(ELuaDebuggerCommand::RemoveBreakpoint).Int32(1).Bytes()}));
  EXPECT_TRUE(client.SeesClose(host.get()));
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(host->IsConnected());
  EXPECT_TRUE(host->IsListening());
}

// One stop from end to end: the real host listening on loopback, the client
// on a thread of its own, the script on this one. Every wait is bounded; the
// client's socket closes when its thread ends, which also ends a stop loop
// that is still waiting.
TEST_F(TildeHostTest, ABreakpointStopsTheScriptAndServesTheClientOverTheSocket) {
  luaL_openlibs(L);
  MakeHost(FreePort(), /*clientMode=*/false);
  ASSERT_TRUE(host->IsListening());
  const uint16_t port = host->GetListenPort();

  struct Seen {
    int32_t stopLine = 0;
    std::string stopFile;
    uint64_t stopThread = 0;
    int32_t callStackFrames = 0;
    std::map<std::string, double> locals;
    uint64_t answeredThread = 0;
    int32_t answeredLevel = -1;
    int32_t expectedLevel = -2;
    int32_t answeredNodes = -1;
    bool resumed = false;
  } seen;
  std::thread client([port, &seen] {
    TildeTestClient peer;
    if (!peer.Connect(port)) return;
    peer.Send(TildeFrame(ELuaDebuggerCommand::AddBreakpoint).Int32(1).String("scripts/serve.lua").Int32(3).Bytes());
    peer.Send(RunFrame(2));
    std::map<uint64_t, std::string> texts;  // from the ValueInfo messages
    TildeMessage message;
    const auto readUntil = [&](ELuaDebuggerMessage id) {
      while (peer.Read(message)) {
        if (message.id == static_cast<int32_t>(ELuaDebuggerMessage::ValueInfo)) {
          uint64_t valueId = 0;
          memcpy(&valueId, message.payload.data() + 4, 8);
          texts[valueId] = message.StringAt(12);
        }
        if (message.id == static_cast<int32_t>(id)) return true;
      }
      return false;
    };
    if (!readUntil(ELuaDebuggerMessage::Status)) return;
    MessageReader status(message);
    if (status.Int32() != 1) return;
    seen.stopThread = status.Id64();
    seen.stopLine = status.Int32();
    seen.stopFile = status.String();
    if (!readUntil(ELuaDebuggerMessage::CallStack)) return;
    MessageReader stack(message);
    stack.Id64();
    const int32_t current = stack.Int32();
    seen.callStackFrames = stack.Int32();

    // The stop's report carries the locals; asking again answers only what
    // changed since: nothing.
    if (!readUntil(ELuaDebuggerMessage::Locals)) return;
    MessageReader locals(message);
    locals.Id64();
    locals.Int32();
    locals.Int32();
    for (const SentNode& node : ReadNodeList(locals)) seen.locals[texts[node.key.payload]] = NumberOf(node.value);
    peer.Send(TildeFrame(ELuaDebuggerCommand::RetrieveLocals).Id64(seen.stopThread).Int32(current).Bytes());
    if (!readUntil(ELuaDebuggerMessage::Locals)) return;
    MessageReader answer(message);
    seen.answeredThread = answer.Id64();
    seen.answeredLevel = answer.Int32();
    answer.Int32();
    seen.answeredNodes = static_cast<int32_t>(ReadNodeList(answer).size());
    seen.expectedLevel = current;

    peer.Send(RunFrame(2));
    if (!readUntil(ELuaDebuggerMessage::Status)) return;
    seen.resumed = message.Int32At(0) == 3;
  });
  struct Joiner {
    std::thread& thread;
    ~Joiner() {
      if (thread.joinable()) thread.join();
    }
  } joiner{client};

  ASSERT_TRUE(host->WaitForConnection(TildeTestClient::kWaitMilliseconds));
  ASSERT_TRUE(Debugger().HasBreakpoint(Debugger().InternSourceName("@scripts\\serve.lua"), 3));
  const char script[] =
      "local speed = 12\n"
      "local spin = 0.5\n"
      "result = speed * 2 + spin\n";
  ASSERT_EQ(luaL_loadbuffer(L, script, sizeof(script) - 1, "@scripts\\serve.lua"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  lua_getglobal(L, "result");
  EXPECT_EQ(lua_tonumber(L, -1), 24.5);
  lua_pop(L, 1);
  client.join();

  EXPECT_EQ(seen.stopLine, 3);
  EXPECT_EQ(seen.stopFile, "scripts\\serve.lua");
  EXPECT_NE(seen.stopThread, 0u);
  EXPECT_EQ(seen.callStackFrames, 1);
  EXPECT_EQ(seen.locals, (std::map<std::string, double>{{"speed", 12}, {"spin", 0.5}}));
  EXPECT_EQ(seen.answeredThread, seen.stopThread);
  EXPECT_EQ(seen.answeredLevel, seen.expectedLevel);
  EXPECT_EQ(seen.answeredNodes, 0);
  EXPECT_TRUE(seen.resumed);
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Run);
}

class Switches : public paSwitchLookup {
 public:
  const char* FindArg(const char* name) const override {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  }
  std::map<std::string, std::string> values;
};

TEST(TildeStartUp, ConnectsWithTheSwitchesAndSetsTheErrorMode) {
  paTestErrorHandler errors;
  paLuaScriptHost scripts(&errors);
  ASSERT_TRUE(scripts.Initialise(paTestLuaHeap(), nullptr));
  scripts.SetErrorMode(paLuaErrorMode::Ask);

  Switches switches;
  EXPECT_EQ(paStartTildeHost(switches, paString::FromCString("Decider"), scripts), nullptr);  // no "tilde"

  TildeTestClient application;
  uint16_t port = 0;
  ASSERT_TRUE(application.Listen(port));
  switches.values = {{"tilde", "C:\\tools\\tilde.exe"}, {"tildeport", std::to_string(port)}, {"tildeAsServer", ""}};
  std::thread peer([&] {
    if (!application.Accept()) return;
    application.Send(RunFrame(2));
    ExpectGreeting(application, nullptr);
  });
  std::unique_ptr<paTildeHost> tilde = paStartTildeHost(switches, paString::FromCString("Decider"), scripts);
  peer.join();
  ASSERT_NE(tilde, nullptr);
  EXPECT_TRUE(tilde->IsClientMode());
  EXPECT_EQ(scripts.GetErrorMode(), paLuaErrorMode::Reload);
  tilde->Disconnect();
  EXPECT_EQ(scripts.GetErrorMode(), paLuaErrorMode::Ask);
  tilde.reset();

  // Server mode with nobody coming: no debugger.
  switches.values = {{"tilde", ""}, {"tildeport", std::to_string(FreePort())}};
  EXPECT_EQ(paStartTildeHost(switches, paString::FromCString("Decider"), scripts, 0), nullptr);
  scripts.Close();
}

}  // namespace
