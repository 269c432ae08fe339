#pragma once

// A host without sockets for driving the debugger's stops: everything it
// would send is recorded, and each poll delivers the next queued command
// frame. An empty queue reads as the connection ending, so a stop loop can
// never wait for ever.
//
//   ScriptedHost host(L);
//   host.Queue(TildeFrame(ELuaDebuggerCommand::Run).Int32(2).Bytes());
//   ... run Lua that stops: the stop polls, gets "Run", goes on ...
//   for (const TildeMessage& m : host.Sent()) ...

#include <cstring>
#include <deque>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "tilde_test_client.h"

class ScriptedHost : public paTildeHost {
 public:
  explicit ScriptedHost(lua_State* state) : paTildeHost(paString::FromCString("Decider")) {
    Initialise(state, 0, /*clientMode=*/true);
    attached = Debugger().Attach(state);
  }
  void Send(const void* bytes, int32_t count) override {
    const auto* from = static_cast<const uint8_t*>(bytes);
    sent.insert(sent.end(), from, from + count);
  }
  bool Poll() override {
    ++polls;
    if (queue.empty()) {
      GetComms()->RequestDetach();
      return false;
    }
    const std::vector<uint8_t> frame = queue.front();
    queue.pop_front();
    ReceiveBytes(frame.data(), static_cast<int32_t>(frame.size()));
    return true;
  }
  void Queue(const std::vector<uint8_t>& frame) { queue.push_back(frame); }
  void Receive(const std::vector<uint8_t>& frame) { ReceiveBytes(frame.data(), static_cast<int32_t>(frame.size())); }
  LuaDebugger& Debugger() { return *GetComms()->GetDebugger(); }
  std::vector<TildeMessage> Sent() const { return SplitMessages(sent); }
  std::vector<TildeMessage> SentOf(ELuaDebuggerMessage id) const {
    std::vector<TildeMessage> all;
    for (TildeMessage& message : Sent()) {
      if (message.id == static_cast<int32_t>(id)) all.push_back(std::move(message));
    }
    return all;
  }
  // The id a `ValueInfo` gave the text `text`, 0 when none did.
  uint64_t IdOfText(const std::string& text) const {
    for (const TildeMessage& message : SentOf(ELuaDebuggerMessage::ValueInfo)) {
      if (message.StringAt(12) == text) {
        uint64_t id = 0;
        memcpy(&id, message.payload.data() + 4, 8);
        return id;
      }
    }
    return 0;
  }

  std::vector<uint8_t> sent;
  std::deque<std::vector<uint8_t>> queue;
  int polls = 0;
  bool attached = false;
};

// Reads the fields of a message in order.
class MessageReader {
 public:
  explicit MessageReader(TildeMessage message) : m_message(std::move(message)) {}
  int32_t Int32() {
    const int32_t value = m_message.Int32At(m_at);
    m_at += 4;
    return value;
  }
  int16_t Int16() {
    int16_t value = 0;
    if (m_at + 2 <= m_message.payload.size()) memcpy(&value, m_message.payload.data() + m_at, 2);
    m_at += 2;
    return value;
  }
  uint64_t Id64() {
    uint64_t value = 0;
    if (m_at + 8 <= m_message.payload.size()) memcpy(&value, m_message.payload.data() + m_at, 8);
    m_at += 8;
    return value;
  }
  double Double() {
    const uint64_t bits = Id64();
    double value = 0;
    memcpy(&value, &bits, 8);
    return value;
  }
  std::string String() {
    const int32_t count = m_message.Int32At(m_at);
    std::string text = m_message.StringAt(m_at);
    m_at += 4 + ((static_cast<size_t>(count) + 3) & ~size_t{3});
    return text;
  }
  LuaDebuggerValue Value() {
    LuaDebuggerValue value;
    value.type = Int32();
    value.payload = Id64();
    return value;
  }
  size_t Offset() const { return m_at; }

 private:
  TildeMessage m_message;
  size_t m_at = 0;
};

// A node as it travelled.
struct SentNode {
  LuaDebuggerValue key;
  LuaDebuggerValue value;
  int16_t flags = 0;
  int16_t kind = 0;
  std::vector<SentNode> children;
};

inline std::vector<SentNode> ReadNodeList(MessageReader& reader) {
  std::vector<SentNode> nodes(static_cast<size_t>(reader.Int32()));
  for (SentNode& node : nodes) {
    node.key = reader.Value();
    node.value = reader.Value();
    node.flags = reader.Int16();
    node.kind = reader.Int16();
    node.children = ReadNodeList(reader);
  }
  return nodes;
}

inline double NumberOf(const LuaDebuggerValue& value) {
  double number = 0;
  memcpy(&number, &value.payload, 8);
  return number;
}
