#pragma once

#include <cstdint>

#include "engine/luabind/debugger/lua_debugger_protocol.h"
#include "engine/luabind/debugger/lua_debugger_receive_ring.h"
#include "engine/luabind/debugger/lua_debugger_send_buffer.h"

struct lua_State;
class LuaDebugger;
class LuaDebuggerComms;
class paTildeHost;

// One command the client may send: its id, its name and the handler that
// reads its payload (the comms, payload bytes, this record, total bytes).
struct LuaDebuggerCommandRecord {
  ELuaDebuggerCommand id;
  const char* name;
  void (*handler)(LuaDebuggerComms& comms, int32_t payloadBytes, const LuaDebuggerCommandRecord& record,
                  int32_t totalBytes);
};

// Every command id in order: entry i has id i.
extern const LuaDebuggerCommandRecord kLuaDebuggerCommands[static_cast<int32_t>(ELuaDebuggerCommand::Count)];

// The message layer of the remote Lua debugger: the send buffer with the
// message writers, the receive ring with the field readers, and the
// dispatcher that turns whole commands into calls of the debugger's handlers.
//
//   comms.BeginMessage(ELuaDebuggerMessage::BreakpointAdded);
//   comms.WriteInt32(id);
//   comms.WriteInt32(1);
//   comms.EndMessage();
//   comms.Flush();                   // one send of everything written
//
// A handler reads its fields in order (ReadInt32, ReadId64, ReadString, ...)
// and then asks CommandIsUsable before it acts. A peer's lengths and counts
// are outside data: a frame whose length is below 8, not a multiple of 4 or
// beyond the receive ring, and a field that would run past its frame, make
// the command malformed; the dispatcher then stops and HasProtocolError tells
// the host to drop the connection. A string longer than the handler's buffer
// is read past and only makes that one command unusable: it is skipped.
// Everything runs on the thread that runs Lua; nothing here locks.
class LuaDebuggerComms {
 public:
  LuaDebuggerComms(lua_State* mainState, paTildeHost* host);
  // Deletes the debugger and both buffers.
  virtual ~LuaDebuggerComms();
  LuaDebuggerComms(const LuaDebuggerComms&) = delete;
  LuaDebuggerComms& operator=(const LuaDebuggerComms&) = delete;

  // Writing. One message at a time; EndMessage closes it.
  void BeginMessage(ELuaDebuggerMessage id);
  void WriteInt32(int32_t value);
  void WriteInt16(int16_t value);
  void WriteId64(uint64_t value);
  void WriteDouble(double value);
  void WriteValue(const LuaDebuggerValue& value);
  // The count (length + 1, or 0 for null), the bytes and their zero, padding.
  void WriteString(const char* text);
  void WriteString(const char* text, int32_t length);
  void EndMessage();
  // Hands everything written to the host in one call and empties the buffer.
  void Flush();

  // Reading within the command being dispatched.
  int32_t ReadInt32();
  uint64_t ReadId64();
  double ReadDouble();
  LuaDebuggerValue ReadValue();
  // Reads a string into `buffer` (zero-terminated; empty for a count of 0).
  // False when it does not fit (the command becomes unusable) or runs past
  // the frame (malformed).
  bool ReadString(char* buffer, int32_t size);
  // Pushes a string's counted bytes onto `state` as one Lua string (an empty
  // one when malformed).
  void PushString(lua_State* state);
  void Skip(int32_t count);
  int32_t GetPayloadLeft() const { return m_payloadLeft; }
  // Every field so far was within the frame and fitted its buffer.
  bool CommandIsUsable() const { return !m_malformed && !m_refused; }

  // Receiving. The host appends what the socket delivered (at most the free
  // space) and runs the dispatcher.
  int32_t AppendReceived(const void* bytes, int32_t count) { return m_ring.Append(bytes, count); }
  int32_t GetReceiveFree() const { return m_ring.GetFree(); }
  void ClearReceived() { m_ring.Clear(); }
  void ProcessMessages();
  // A malformed frame arrived: the connection is out of step and must go.
  bool HasProtocolError() const { return m_protocolError; }

  // A new connection: forgets the last status, attaches, sends `Connected`
  // and, until the first "Run", serves the client. False when attaching
  // failed or the debugger was detached meanwhile.
  bool OnConnected();
  // Asks for a detach at the debugger's next chance (its hook).
  void RequestDetach();

  // `Status`, unless it repeats the last one sent.
  void SendStatus(int32_t status, uint64_t threadId, const char* file, int32_t line);

  lua_State* GetMainState() const { return m_mainState; }
  paTildeHost* GetHost() const { return m_host; }
  LuaDebugger* GetDebugger() const { return m_debugger; }
  const LuaDebuggerSendBuffer& GetSendBuffer() const { return m_send; }

 private:
  // False (and the command malformed) when `count` bytes are not left.
  bool Take(int32_t count);

  lua_State* m_mainState;
  paTildeHost* m_host;
  LuaDebugger* m_debugger;
  LuaDebuggerSendBuffer m_send;
  LuaDebuggerReceiveRing m_ring;
  int32_t m_payloadLeft = 0;
  bool m_malformed = false;
  bool m_refused = false;
  bool m_protocolError = false;

  // The last `Status` sent; status -1 when none since the connection.
  int32_t m_lastStatus = -1;
  uint64_t m_lastStatusThread = 0;
  int32_t m_lastStatusLine = -1;
  char m_lastStatusFile[kLuaDebuggerFileNameBytes] = {};
};
