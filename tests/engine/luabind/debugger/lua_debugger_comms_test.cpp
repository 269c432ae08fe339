#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/lua_debugger_receive_ring.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "tilde_test_client.h"

namespace {

// A host without sockets: what it would send is recorded, and extension
// commands are recorded with the bytes they carry.
class RecordingHost : public paTildeHost {
 public:
  RecordingHost() : paTildeHost(paString::FromCString("Decider")) {}
  void Send(const void* bytes, int32_t count) override {
    const auto* from = static_cast<const uint8_t*>(bytes);
    sent.insert(sent.end(), from, from + count);
  }
  void HandleExCommand(const char* name, int32_t byteCount, LuaDebuggerComms& comms) override {
    exCommands.emplace_back(name, byteCount);
    comms.Skip(byteCount);
  }
  std::vector<uint8_t> sent;
  std::vector<std::pair<std::string, int32_t>> exCommands;
};

class LuaDebuggerCommsTest : public testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    Reset();
  }
  void TearDown() override {
    host.reset();
    lua_close(L);
  }
  // A fresh host whose debugger is attached, as after a connection.
  void Reset() {
    host.reset();
    host = std::make_unique<RecordingHost>();
    host->Initialise(L, 0, /*clientMode=*/true);
    ASSERT_TRUE(Debugger().Attach(L));
  }
  LuaDebugger& Debugger() { return *host->GetComms()->GetDebugger(); }
  void Receive(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(host->ReceiveBytes(bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
  }
  std::vector<TildeMessage> Sent() { return SplitMessages(host->sent); }
  static std::vector<uint8_t> RemoveBreakpoint(int32_t id) {
    return TildeFrame(ELuaDebuggerCommand::RemoveBreakpoint).Int32(id).Bytes();
  }

  lua_State* L = nullptr;
  std::unique_ptr<RecordingHost> host;
};

TEST_F(LuaDebuggerCommsTest, CommandSplitOverReceivesRunsOnlyWhenWhole) {
  const std::vector<uint8_t> frame = RemoveBreakpoint(7);
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    Receive({frame[i]});
    ASSERT_TRUE(host->sent.empty()) << "after byte " << i;
  }
  Receive({frame.back()});
  const std::vector<TildeMessage> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, static_cast<int32_t>(ELuaDebuggerMessage::BreakpointRemoved));
  EXPECT_EQ(sent[0].length, 12);
  EXPECT_EQ(sent[0].Int32At(0), 7);
}

TEST_F(LuaDebuggerCommsTest, SeveralCommandsInOneReceiveRunInOrderAndUnknownIdsAreSkipped) {
  Receive(Join({TildeFrame(ELuaDebuggerCommand::Run).Int32(0).Bytes(), TildeFrame(23).Int32(99).Bytes(),
                TildeFrame(-1).Bytes(), RemoveBreakpoint(3), TildeFrame(ELuaDebuggerCommand::Connect).Int32(5).Bytes(),
                RemoveBreakpoint(4)}));
  EXPECT_EQ(Debugger().GetRunMode(), ELuaDebuggerRunMode::Break);
  const std::vector<TildeMessage> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Int32At(0), 3);
  EXPECT_EQ(sent[1].Int32At(0), 4);
  EXPECT_FALSE(host->GetComms()->HasProtocolError());
}

TEST_F(LuaDebuggerCommsTest, StringFieldsConsumeTheirCountBytesAndPadding) {
  // ExCommand: a name, then data bytes the host consumes.
  const std::string tooLong(300, 'n');  // more than the 256-byte name buffer
  Receive(Join({
      TildeFrame(ELuaDebuggerCommand::ExCommand).Int32(0).Int32(1).Int32(2).Bytes(),             // count 0: 4 bytes
      TildeFrame(ELuaDebuggerCommand::ExCommand).Int32(1).Int32(0).Int32(1).Int32(2).Bytes(),    // count 1: 8 bytes
      TildeFrame(ELuaDebuggerCommand::ExCommand).String("abcd").Int32(9).Bytes(),               // 4 + 5 + 3 padding
      TildeFrame(ELuaDebuggerCommand::ExCommand).String(tooLong).Int32(9).Bytes(),              // refused, skipped
      TildeFrame(ELuaDebuggerCommand::ExCommand).String("after").Bytes(),
  }));
  EXPECT_FALSE(host->GetComms()->HasProtocolError());
  const std::vector<std::pair<std::string, int32_t>> expected = {{"", 8}, {"", 8}, {"abcd", 4}, {"after", 0}};
  EXPECT_EQ(host->exCommands, expected);
}

TEST_F(LuaDebuggerCommsTest, FieldsWrappingTheRingAreReadWhole) {
  // Move the ring's positions to 8 bytes before its end with a filler command.
  const int32_t filler = LuaDebuggerReceiveRing::kCapacity - 8;
  TildeFrame connect(ELuaDebuggerCommand::Connect);
  const std::vector<uint8_t> zeros(static_cast<size_t>(filler - 8), 0);
  connect.Raw(zeros.data(), static_cast<int32_t>(zeros.size()));
  Receive(connect.Bytes());
  // The name's count word ends at the ring's end; its text wraps.
  Receive(TildeFrame(ELuaDebuggerCommand::ExCommand).String("a name across the end").Int32(1).Bytes());
  ASSERT_EQ(host->exCommands.size(), 1u);
  EXPECT_EQ(host->exCommands[0].first, "a name across the end");
  EXPECT_EQ(host->exCommands[0].second, 4);

  // The ring itself: a 64-bit field and a Lua string straddling the end.
  LuaDebuggerReceiveRing ring;
  std::vector<uint8_t> skip(LuaDebuggerReceiveRing::kCapacity - 4, 0);
  ring.Append(skip.data(), static_cast<int32_t>(skip.size()));
  ring.Skip(static_cast<int32_t>(skip.size()));
  const uint64_t value = 0x0123456789ABCDEFull;
  ring.Append(&value, 8);
  ring.Append("wrapped", 7);
  uint64_t read = 0;
  ring.Read(&read, 8);
  EXPECT_EQ(read, value);
  ring.Skip(-5);  // refused: nothing is consumed
  ring.PushString(L, 7);
  EXPECT_STREQ(lua_tostring(L, -1), "wrapped");
  lua_pop(L, 1);
  EXPECT_EQ(ring.GetAvailable(), 0);
}

TEST_F(LuaDebuggerCommsTest, MalformedFramesStopTheDispatcher) {
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  };
  const Case cases[] = {
      {"length below the header", TildeFrame(ELuaDebuggerCommand::Connect).Bytes(4)},
      {"length not a multiple of 4", TildeFrame(ELuaDebuggerCommand::Connect).Int32(0).Bytes(10)},
      {"negative length", TildeFrame(ELuaDebuggerCommand::Connect).Bytes(-8)},
      {"longer than the ring", TildeFrame(ELuaDebuggerCommand::Connect).Int32(0).Bytes(4100)},
      {"field past the frame", TildeFrame(ELuaDebuggerCommand::Run).Bytes()},
      {"string count past the frame", TildeFrame(ELuaDebuggerCommand::AddWatch).Int32(100).Int32(0).Bytes()},
      {"negative string count", TildeFrame(ELuaDebuggerCommand::IgnoreError).Int32(-4).Int32(0).Bytes()},
      {"snippet count past the frame",
       TildeFrame(ELuaDebuggerCommand::RunSnippet).Id64(0).Int32(0).Int32(4000).Bytes()},
      {"key path count past the frame", TildeFrame(ELuaDebuggerCommand::ExpandLocal).Int32(1000).Int32(0).Bytes()},
      {"negative key path count", TildeFrame(ELuaDebuggerCommand::CloseWatch).Int32(1).Int32(-1).Bytes()},
  };
  for (const Case& c : cases) {
    Reset();
    host->ReceiveBytes(c.frame.data(), static_cast<int32_t>(c.frame.size()));
    const std::vector<uint8_t> next = RemoveBreakpoint(1);
    host->ReceiveBytes(next.data(), static_cast<int32_t>(next.size()));
    EXPECT_TRUE(host->GetComms()->HasProtocolError()) << c.what;
    EXPECT_TRUE(host->sent.empty()) << c.what << ": nothing after it is served";
    EXPECT_EQ(lua_gettop(L), 0) << c.what;
  }
}

TEST_F(LuaDebuggerCommsTest, EveryCommandIdHasItsRecord) {
  for (int32_t id = 0; id < static_cast<int32_t>(ELuaDebuggerCommand::Count); ++id) {
    EXPECT_EQ(static_cast<int32_t>(kLuaDebuggerCommands[id].id), id);
    EXPECT_NE(kLuaDebuggerCommands[id].handler, nullptr);
  }
  EXPECT_STREQ(kLuaDebuggerCommands[20].name, "RunSnippet");
}

TEST_F(LuaDebuggerCommsTest, AnswersLargerThanTheSendBufferGoOutWhole) {
  LuaDebuggerComms& comms = *host->GetComms();
  const std::string big(kLuaDebuggerSendBufferBytes + 1000, 'x');
  comms.BeginMessage(ELuaDebuggerMessage::ErrorText);
  comms.WriteString(big.c_str());
  comms.EndMessage();
  comms.BeginMessage(ELuaDebuggerMessage::BreakpointAdded);
  comms.WriteInt32(5);
  comms.WriteInt16(1);
  comms.WriteInt16(2);
  comms.EndMessage();
  comms.Flush();
  const std::vector<TildeMessage> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].length % 4, 0);
  EXPECT_EQ(sent[0].StringAt(0), big);
  EXPECT_EQ(sent[1].length, 16);
  EXPECT_EQ(comms.GetSendBuffer().GetLength(), 0);
}

TEST(TildeHostNames, SourceNamesAndClientPaths) {
  paTildeHost host(paString::FromCString("t"));
  paFixedString source;
  host.ToSourceName("Script-Game/Ball/Serve.LUA", source);
  EXPECT_STREQ(source.GetText(), "@script-game\\ball\\serve.lua");
  EXPECT_STREQ(host.ToClientPath("@script-game\\a.lua"), "script-game\\a.lua");
  EXPECT_STREQ(host.ToClientPath("=[C]"), "=[C]");
}

TEST(TildeHostNames, DescribeFunction) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  paTildeHost host(paString::FromCString("t"));
  ASSERT_EQ(luaL_loadbuffer(L, "\nfunction serve() end", 21, "@game\\ball.lua"), 0);
  lua_call(L, 0, 0);
  struct Case {
    const char* global;
    const char* expected;  // a prefix for C functions, whose address varies
    int32_t size;
  };
  const Case cases[] = {
      {"serve", "(game\\ball.lua:2) [Lua]", 256},
      {"print", "(C function 0x", 256},
      {"serve", "(game\\b", 8},
  };
  for (const Case& c : cases) {
    lua_getglobal(L, c.global);
    lua_Debug record{};
    lua_pushvalue(L, -1);
    ASSERT_NE(lua_getinfo(L, ">Snl", &record), 0);
    char out[256];
    host.DescribeFunction(L, -1, &record, out, c.size);
    EXPECT_EQ(std::string(out).rfind(c.expected, 0), 0u) << out;
    lua_pop(L, 1);
  }
  lua_close(L);
}

}  // namespace
