#pragma once

// The test's own end of the debugger's link: builds command frames, connects
// over loopback or listens for the game, and reads messages back with
// bounded waits (never an endless one).
//
//   TildeFrame run(ELuaDebuggerCommand::Run);
//   run.Int32(2);
//   TildeTestClient client;
//   ASSERT_TRUE(client.Connect(port));
//   client.Send(run.Bytes());
//   TildeMessage message;
//   ASSERT_TRUE(client.Read(message, host));   // polls the host while it waits

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/luabind/debugger/lua_debugger_protocol.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "engine/panet/common/net_socket.h"

// One command as the client sends it: the length word is filled in by Bytes.
class TildeFrame {
 public:
  explicit TildeFrame(int32_t id) { Int32(0).Int32(id); }
  explicit TildeFrame(ELuaDebuggerCommand id) : TildeFrame(static_cast<int32_t>(id)) {}

  TildeFrame& Int32(int32_t value) { return Raw(&value, 4); }
  TildeFrame& Id64(uint64_t value) { return Raw(&value, 8); }
  TildeFrame& String(const std::string& text) {
    Int32(static_cast<int32_t>(text.size() + 1));
    Raw(text.c_str(), static_cast<int32_t>(text.size() + 1));
    return Pad();
  }
  TildeFrame& Raw(const void* bytes, int32_t count) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), from, from + count);
    return *this;
  }
  TildeFrame& Pad() {
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    return *this;
  }
  // The frame with its length word; `length` overrides it (for broken frames).
  std::vector<uint8_t> Bytes() const { return Bytes(static_cast<int32_t>(m_bytes.size())); }
  std::vector<uint8_t> Bytes(int32_t length) const {
    std::vector<uint8_t> bytes = m_bytes;
    const int32_t value = length;
    memcpy(bytes.data(), &value, 4);
    return bytes;
  }

 private:
  std::vector<uint8_t> m_bytes;
};

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A message from the game, split into its header and payload.
struct TildeMessage {
  int32_t length = 0;
  int32_t id = -1;
  std::vector<uint8_t> payload;

  int32_t Int32At(size_t offset) const {
    int32_t value = 0;
    if (offset + 4 <= payload.size()) memcpy(&value, payload.data() + offset, 4);
    return value;
  }
  // The string whose count word is at `offset`.
  std::string StringAt(size_t offset) const {
    const int32_t count = Int32At(offset);
    if (count <= 0 || offset + 4 + static_cast<size_t>(count) > payload.size()) return {};
    return std::string(reinterpret_cast<const char*>(payload.data() + offset + 4), static_cast<size_t>(count - 1));
  }
};

// Splits recorded bytes into messages (for hosts that record what they send).
inline std::vector<TildeMessage> SplitMessages(const std::vector<uint8_t>& bytes) {
  std::vector<TildeMessage> messages;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    TildeMessage message;
    memcpy(&message.length, bytes.data() + at, 4);
    memcpy(&message.id, bytes.data() + at + 4, 4);
    if (message.length < 8 || at + static_cast<size_t>(message.length) > bytes.size()) break;
    message.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(message.length)));
    messages.push_back(std::move(message));
    at += static_cast<size_t>(message.length);
  }
  return messages;
}

class TildeTestClient {
 public:
  static constexpr int kWaitMilliseconds = 3000;

  // Connects to the game listening on loopback at `port`.
  bool Connect(uint16_t port) {
    paNetAddress address;
    address.SetIPv4(paNetAddress::kLoopback, port);
    return m_socket.Initialise(paNetAddress()) && m_socket.Connect(address);
  }
  // Listens on loopback at an unused port, for a game in client mode.
  bool Listen(uint16_t& port) {
    paNetAddress address;
    address.SetIPv4(paNetAddress::kLoopback, 0);
    paNetAddress bound;
    if (!m_listener.Initialise(address) || !m_listener.Listen(1) || !m_listener.GetBoundAddress(bound)) return false;
    port = bound.GetPort();
    return true;
  }
  // Takes the game's connection, waiting at most kWaitMilliseconds.
  bool Accept() {
    for (int i = 0; i < kWaitMilliseconds; ++i) {
      if (m_listener.SocketSelect()) return m_listener.Accept(m_socket);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  void Send(const std::vector<uint8_t>& bytes) { (void)m_socket.Send(bytes.data(), static_cast<int32_t>(bytes.size())); }
  void Close() { m_socket.Close(); }

  // The next message, polling `host` (when given) while waiting. False on a
  // time-out or when the game closed the connection.
  bool Read(TildeMessage& message, paTildeHost* host = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (TakeMessage(message)) return true;
      if (m_closed) return false;
      if (host) host->Poll();
      if (m_socket.IsValid() && m_socket.SocketSelect()) {
        uint8_t buffer[4096];
        const paNetRecvResult got = m_socket.Recv(buffer, sizeof(buffer));
        if (!got.received) {
          m_closed = true;
          continue;
        }
        m_pending.insert(m_pending.end(), buffer, buffer + got.count);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return false;
  }
  // Reads until a message of `id` arrives.
  bool ReadUntil(ELuaDebuggerMessage id, TildeMessage& message, paTildeHost* host = nullptr) {
    while (Read(message, host)) {
      if (message.id == static_cast<int32_t>(id)) return true;
    }
    return false;
  }
  // True when the game closes the connection within the wait.
  bool SeesClose(paTildeHost* host = nullptr) {
    TildeMessage message;
    while (Read(message, host)) {
    }
    return m_closed;
  }

 private:
  bool TakeMessage(TildeMessage& message) {
    std::vector<TildeMessage> messages = SplitMessages(m_pending);
    if (messages.empty()) return false;
    message = messages.front();
    m_pending.erase(m_pending.begin(), m_pending.begin() + message.length);
    return true;
  }

  paNetSocket m_listener;
  paNetSocket m_socket;
  std::vector<uint8_t> m_pending;
  bool m_closed = false;
};
