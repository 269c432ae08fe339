#include "engine/luabind/debugger/tilde_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/text/utf8.h"
#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"

namespace {

void SleepMilliseconds(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The registry's and the globals' "ThreadTable": the main thread as key,
// {name = "<<main>>", threadid = 0, state = 0} as value.
void CreateThreadTable(lua_State* L) {
  lua_newtable(L);
  lua_pushthread(L);
  lua_createtable(L, 0, 3);
  lua_pushliteral(L, "<<main>>");
  lua_setfield(L, -2, "name");
  lua_pushinteger(L, 0);
  lua_setfield(L, -2, "threadid");
  lua_pushinteger(L, 0);
  lua_setfield(L, -2, "state");
  lua_rawset(L, -3);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, "ThreadTable");
  lua_setglobal(L, "ThreadTable");
}

}  // namespace

paTildeHost::paTildeHost(const paString& targetName) : m_targetName(targetName) {}

paTildeHost::~paTildeHost() {
  if (m_comms) m_comms->GetDebugger()->Detach();
  delete m_comms;
  m_comms = nullptr;
  m_connection.ShutdownSend();
  m_connection.Close();
  m_listener.ShutdownSend();
  m_listener.Close();
}

void paTildeHost::Initialise(lua_State* mainState, int32_t basePort, bool clientMode, uint32_t listenAddress) {
  m_mainState = mainState;
  m_clientMode = clientMode;
  if (!clientMode) {
    for (int32_t i = 0; i < kPortAttempts; ++i) {
      const int64_t port = int64_t{basePort} + i;
      if (port <= 0 || port > 65535) break;
      m_listenAddress.SetIPv4(listenAddress, static_cast<uint16_t>(port));
      if (!m_listener.Initialise(m_listenAddress)) continue;
      if (m_listener.Listen(1)) break;
      m_listener.Close();
    }
  }
  CreateThreadTable(mainState);
  m_comms = new LuaDebuggerComms(mainState, this);
}

void paTildeHost::Send(const void* bytes, int32_t count) {
  // A blocking send may still take fewer bytes than asked: send the rest.
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0 && m_connection.IsValid()) {
    const int32_t sent = m_connection.Send(next, count);
    if (sent <= 0) return;  // the poll notices the end of the connection
    next += sent;
    count -= sent;
  }
}

void paTildeHost::Close() { Disconnect(); }

bool paTildeHost::InstallHook(lua_Hook hook, int32_t mask, int32_t count) {
  lua_sethook(m_mainState, hook, mask, count);
  return true;
}

void paTildeHost::RemoveHook() { lua_sethook(m_mainState, nullptr, 0, 0); }

void paTildeHost::InstallPrintCapture(TextCollector) {}
void paTildeHost::RemovePrintCapture(TextCollector) {}

void paTildeHost::HandleExCommand(const char*, int32_t byteCount, LuaDebuggerComms& comms) { comms.Skip(byteCount); }

void paTildeHost::OnResume() {}

int32_t paTildeHost::ReceiveBytes(const void* bytes, int32_t count) {
  const int32_t taken = m_comms->AppendReceived(bytes, count);
  m_comms->ProcessMessages();
  return taken;
}

bool paTildeHost::Poll() {
  if (m_connection.IsValid()) {
    // Read no more than the ring can take; the rest waits in the socket.
    const int32_t room = m_comms->GetReceiveFree();
    if (room > 0 && m_connection.SocketSelect()) {
      const paNetRecvResult got = m_connection.Recv(m_scratch, static_cast<uint32_t>(room));
      if (got.received) ReceiveBytes(m_scratch, static_cast<int32_t>(got.count));
    }
    // A closed peer, a failed receive, or a frame out of step ends it.
    if (!m_connection.IsValid() || m_comms->HasProtocolError()) {
      Disconnect();
      return false;
    }
  } else if (m_listener.IsValid()) {
    LuaDebugger* debugger = m_comms->GetDebugger();
    if (debugger->IsAttached() && !debugger->IsDetachRequested()) Disconnect();
    if (m_listener.SocketSelect() && m_listener.Accept(m_connection, &m_connectionAddress)) OnNewConnection();
  } else {
    // Client mode after the connection ended: nothing will ever come, so a
    // debugger still attached (a stop loop polling) is let go.
    LuaDebugger* debugger = m_comms->GetDebugger();
    if (debugger->IsAttached() && !debugger->IsDetachRequested()) {
      Disconnect();
      return false;
    }
  }
  return true;
}

void paTildeHost::OnNewConnection() {
  m_comms->ClearReceived();
  m_comms->OnConnected();
  SendTargetName();
}

bool paTildeHost::Connect(const char* addressText, uint16_t port) {
  paNetAddress local;
  if (!m_connection.Initialise(local)) return false;
  if (!m_connectionAddress.FromString(addressText)) {
    m_connection.Close();
    return false;
  }
  if (m_connectionAddress.IsIPv4()) m_connectionAddress.SetPort(port);
  bool connected = m_connection.Connect(m_connectionAddress);
  for (int32_t attempt = 1; !connected && attempt < kConnectAttempts; ++attempt) {
    SleepMilliseconds(1);
    connected = m_connection.Connect(m_connectionAddress);
  }
  if (!connected) {
    m_connection.Close();
    return false;
  }
  (void)m_connection.SetNoDelay();  // a failure only costs latency
  m_comms->ClearReceived();
  m_comms->OnConnected();
  SendTargetName();
  return IsConnected();
}

bool paTildeHost::WaitForConnection(int32_t maxMilliseconds) {
  if (!m_listener.IsValid()) return false;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  while (!IsConnected()) {
    if (maxMilliseconds >= 0 && elapsed() >= maxMilliseconds) return false;
    SleepMilliseconds(100);
    if (!Poll()) return false;
  }
  SleepMilliseconds(1);
  for (int32_t i = 0; i < 20; ++i) Poll();
  SendTargetName();
  return IsConnected();
}

void paTildeHost::Disconnect() {
  m_comms->RequestDetach();
  m_comms->ClearReceived();
  m_connection.ShutdownSend();
  m_connection.Close();
  if (m_disconnectCallback) m_disconnectCallback(m_disconnectArgument);
}

void paTildeHost::SendTargetName() {
  m_comms->BeginMessage(ELuaDebuggerMessage::TargetName);
  m_comms->WriteString(m_targetName.GetText());
  m_comms->EndMessage();
  m_comms->Flush();
}

bool paTildeHost::LaunchClient(const char*, const char*, int32_t, bool) { return false; }

void paTildeHost::DescribeFunction(lua_State* state, int index, const lua_Debug* record, char* out, int32_t size) {
  paFixedString text;
  if (record->name) text.Append(record->name);
  if (lua_iscfunction(state, index)) {
    if (!text.IsEmpty()) text.Append(" ");
    text.AppendFormat("(C function %p)", reinterpret_cast<const void*>(lua_tocfunction(state, index)));
  }
  if (record->source && record->linedefined >= 0) {
    if (!text.IsEmpty()) text.Append(" ");
    text.AppendFormat("(%s:%i)", record->short_src, record->currentline >= 0 ? record->currentline : record->linedefined);
  }
  if (record->what) {
    if (!text.IsEmpty()) text.Append(" ");
    text.AppendFormat("[%s]", record->what);
  }
  paUtf8::CopyChars(out, size, text.GetText(), text.GetLength());
}

const char* paTildeHost::ToClientPath(const char* chunkName) {
  return chunkName[0] == '@' ? chunkName + 1 : chunkName;
}

void paTildeHost::ToSourceName(const char* clientName, paFixedStringBase& sourceName) {
  sourceName.Assign("@");
  sourceName.Append(clientName);
  sourceName.ReplaceAll("/", "\\");
  sourceName.ToLower();
}
