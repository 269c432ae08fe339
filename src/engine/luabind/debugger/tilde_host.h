#pragma once

#include <cstdint>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"
#include "engine/luabind/debugger/lua_debugger_protocol.h"
#include "engine/panet/common/net_address.h"
#include "engine/panet/common/net_socket.h"

class LuaDebuggerComms;

// The engine's end of the remote Lua debugger: the TCP sockets, the
// once-a-frame poll that hands received bytes to the message layer, and the
// few operations that depend on the platform (the Lua hook, function
// descriptions, file names).
//
//   paTildeHost host(paString::FromCString("Decider"));
//   host.Initialise(L, 10000, /*clientMode=*/false);   // listens on 10000, else 10001...
//   host.WaitForConnection();                          // or host.Connect("127.0.0.1", port)
//   ... each frame:
//   host.Poll();                                       // false: the connection just closed
//
// Server mode listens on loopback (127.0.0.1) unless the owner names another
// address: the debugger runs any Lua its client sends, so by default only a
// program on the same machine may connect. No debugger application is ever
// started from here; the developer starts it.
class paTildeHost {
 public:
  // Ports tried from the base port when it is taken.
  static constexpr int32_t kPortAttempts = 200;
  static constexpr int32_t kConnectAttempts = 30;
  using DisconnectCallback = void (*)(void* argument);
  using TextCollector = void (*)(const char* text);

  explicit paTildeHost(const paString& targetName);
  // Detaches the debugger, deletes the message layer, closes both sockets.
  virtual ~paTildeHost();
  paTildeHost(const paTildeHost&) = delete;
  paTildeHost& operator=(const paTildeHost&) = delete;

  // Client mode only remembers the mode; server mode listens on the first
  // of ports base .. base + 199 that binds and listens, on `listenAddress`
  // (host order). Creates the thread table and the message layer.
  void Initialise(lua_State* mainState, int32_t basePort, bool clientMode,
                  uint32_t listenAddress = paNetAddress::kLoopback);

  // The operations the debugger reaches through the host.
  // Sends every byte on the connection; nothing when not connected.
  virtual void Send(const void* bytes, int32_t count);
  virtual void Close();
  virtual bool InstallHook(lua_Hook hook, int32_t mask, int32_t count);
  virtual void RemoveHook();
  virtual void InstallPrintCapture(TextCollector collector);
  virtual void RemovePrintCapture(TextCollector collector);
  // Consumes the `byteCount` bytes of an unknown extension command.
  virtual void HandleExCommand(const char* name, int32_t byteCount, LuaDebuggerComms& comms);
  // Serves the connection once; false when it has just closed.
  virtual bool Poll();
  virtual void OnResume();
  // "name (C function 0x...) (source:line) [kind]", cut to `size` bytes on a
  // character boundary and zero-terminated.
  virtual void DescribeFunction(lua_State* state, int index, const lua_Debug* record, char* out, int32_t size);
  // The chunk name without its leading "@".
  virtual const char* ToClientPath(const char* chunkName);
  // "@" + the name with "/" turned into "\", lower-cased.
  virtual void ToSourceName(const char* clientName, paFixedStringBase& sourceName);

  // Client mode: connects to the debugger application at `addressText` (an
  // IPv4 address; `port` replaces its port), trying 30 times 1 ms apart.
  [[nodiscard]] bool Connect(const char* addressText, uint16_t port);
  // Server mode: polls every 100 ms until a client has connected and said
  // "Run", then serves it a little longer and sends the target name again.
  // Returns at once without a listen socket. `maxMilliseconds` below 0 waits
  // for as long as no client comes.
  bool WaitForConnection(int32_t maxMilliseconds = -1);
  // Requests the debugger's detach, closes the connection and calls the
  // disconnect callback.
  void Disconnect();
  void SendTargetName();
  // Would bring the debugger application up; this engine never starts
  // another program, so it answers false and the developer starts it.
  [[nodiscard]] bool LaunchClient(const char* applicationPath, const char* addressText, int32_t port,
                                  bool clientMode);

  // Bytes as if received: into the receive ring (at most its free space),
  // then the dispatcher. Answers the bytes taken.
  int32_t ReceiveBytes(const void* bytes, int32_t count);

  void SetDisconnectCallback(DisconnectCallback callback, void* argument) {
    m_disconnectCallback = callback;
    m_disconnectArgument = argument;
  }
  bool IsConnected() const { return m_connection.IsValid(); }
  bool IsListening() const { return m_listener.IsValid(); }
  bool IsClientMode() const { return m_clientMode; }
  uint16_t GetListenPort() const { return m_listenAddress.GetPort(); }
  const paString& GetTargetName() const { return m_targetName; }
  LuaDebuggerComms* GetComms() const { return m_comms; }
  lua_State* GetMainState() const { return m_mainState; }

 private:
  // A new connection: the debugger attaches and the target name follows.
  void OnNewConnection();

  paNetAddress m_listenAddress;
  paNetSocket m_listener;
  paNetAddress m_connectionAddress;
  paNetSocket m_connection;
  LuaDebuggerComms* m_comms = nullptr;
  lua_State* m_mainState = nullptr;
  paString m_targetName;
  uint8_t m_scratch[kLuaDebuggerReceiveRingBytes];
  bool m_clientMode = false;
  DisconnectCallback m_disconnectCallback = nullptr;
  void* m_disconnectArgument = nullptr;
};
