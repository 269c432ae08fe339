#pragma once

#include <cstdint>

#include "engine/panet/common/net_address.h"

// One TCP socket of the system with counters, optional reporting hooks and
// operations that check their preconditions. The remote Lua debugger and the
// development sync client carry their links over it.
//
//   paNetSocket listener;
//   paNetAddress address;
//   address.SetIPv4(paNetAddress::kLoopback, 10000);
//   if (listener.Initialise(address) && listener.Listen(1)) {
//     paNetSocket connection;
//     if (listener.SocketSelect() && listener.Accept(connection)) {
//       connection.Send(bytes, count);
//       if (connection.SocketSelect()) {
//         paNetRecvResult got = connection.Recv(buffer, sizeof(buffer));  // {false, 0}: closed
//       }
//     }
//   }
//
// Sockets block. Recv treats every non-positive result as the end of the
// connection, so callers ask SocketSelect first and receive only when it
// answers true. Failures are reported through the message hook and answered
// as false, a negative count or {false, 0}; broken preconditions go to the
// assertion hook and never stop the operation. A socket belongs to one
// thread; nothing here takes a lock.

// Where failures and notices go: source file, line, printf format, arguments.
using paNetMessageHook = void (*)(const char* file, int32_t line, const char* format, ...);
// Where broken preconditions go: source file, line, 0, the condition's text.
using paNetAssertHook = void (*)(const char* file, int32_t line, int32_t zero, const char* expression);

struct paNetRecvResult {
  bool received;
  uint32_t count;
};

class paNetSocket {
 public:
  static constexpr int32_t kInvalidHandle = -1;
  // The largest datagram a send takes; stream sockets are not bounded.
  static constexpr int32_t kMaxPacketSize = 1250;

  paNetSocket() = default;
  // Closes the handle when it is still open.
  ~paNetSocket();
  paNetSocket(const paNetSocket&) = delete;
  paNetSocket& operator=(const paNetSocket&) = delete;

  // Creates a TCP stream socket of the address's family and binds it to the
  // address. False, with the handle unset, when either step fails, so it may
  // be called again with another address. A socket still open is reported
  // ("!IsValid()") and closed first.
  [[nodiscard]] bool Initialise(const paNetAddress& address);
  // Connects the bound socket; false on failure (reported).
  [[nodiscard]] bool Connect(const paNetAddress& address);
  // Listens on the bound socket with room for `backlog` waiting connections.
  [[nodiscard]] bool Listen(int32_t backlog);
  // Takes a waiting connection into `connection` (closing what it held) as a
  // stream socket; `peer`, when given, receives the peer's address.
  [[nodiscard]] bool Accept(paNetSocket& connection, paNetAddress* peer = nullptr);
  // Turns Nagle's algorithm off, so that small messages leave at once.
  [[nodiscard]] bool SetNoDelay();
  // True when a read would not wait: data, the peer's close, or on a
  // listening socket a connection. Never waits.
  [[nodiscard]] bool SocketSelect() const;

  // One send of the whole buffer. Answers the bytes sent (counted) or a
  // negative value (reported); a size of 0 or less sends nothing.
  int32_t Send(const void* data, int32_t size);
  // One receive of at most `size` bytes. {true, n} when bytes arrived; when
  // the peer closed or the call failed, the socket is shut down and closed
  // and {false, 0} is answered.
  paNetRecvResult Recv(void* data, uint32_t size);

  // Shuts the sending side down (the peer reads the end of the stream).
  void ShutdownSend();
  // Closes the handle; the counters keep their values.
  void Close();

  bool IsValid() const { return m_handle != kInvalidHandle; }
  int32_t GetHandle() const { return m_handle; }
  bool IsStreamSocket() const { return m_isStreamSocket; }
  const paNetAddress& GetAddress() const { return m_address; }
  // The address the system actually bound (the port chosen for port 0).
  [[nodiscard]] bool GetBoundAddress(paNetAddress& address) const;
  int32_t GetMaxPacketSize() const { return kMaxPacketSize; }

  void SetMessageHook(paNetMessageHook hook) { m_messageHook = hook; }
  void SetAssertHook(paNetAssertHook hook) { m_assertHook = hook; }

  uint32_t GetPacketsSent() const { return m_packetsSent; }
  uint32_t GetBytesSent() const { return m_bytesSent; }
  uint32_t GetPacketsReceived() const { return m_packetsReceived; }
  uint32_t GetBytesReceived() const { return m_bytesReceived; }

 private:
  void Assert(bool condition, int32_t line, const char* expression) const;

  uint32_t m_packetsSent = 0;
  uint32_t m_bytesSent = 0;
  uint32_t m_packetsReceived = 0;
  uint32_t m_bytesReceived = 0;
  paNetMessageHook m_messageHook = nullptr;
  paNetAssertHook m_assertHook = nullptr;
  paNetAddress m_address;
  int32_t m_handle = kInvalidHandle;
  bool m_isStreamSocket = false;
};
