#include "engine/luabind/debugger/lua_debugger_comms.h"

#include <chrono>
#include <cstring>
#include <lua.hpp>
#include <thread>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

// A key path (ExpandLocal and its kin) never holds more values than a frame
// of the receive ring can carry.
constexpr int32_t kMaxKeyPath = (kLuaDebuggerReceiveRingBytes - kLuaDebuggerHeaderBytes) / 12;

// The commands that do nothing: their payload is skipped.
void ProcessMessage_Ignored(LuaDebuggerComms& comms, int32_t payloadBytes, const LuaDebuggerCommandRecord&,
                            int32_t) {
  comms.Skip(payloadBytes);
}

void ProcessMessage_Run(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const int32_t mode = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->Run(mode);
}

void ProcessMessage_AddBreakpoint(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const int32_t id = comms.ReadInt32();
  char file[kLuaDebuggerFileNameBytes];
  comms.ReadString(file, sizeof(file));
  const int32_t line = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->AddBreakpoint(id, file, line);
}

void ProcessMessage_RemoveBreakpoint(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const int32_t id = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->RemoveBreakpoint(id);
}

void ProcessMessage_ClearBreakpoints(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  comms.GetDebugger()->ClearBreakpoints();
}

void ProcessMessage_IgnoreError(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  char file[kLuaDebuggerFileNameBytes];
  comms.ReadString(file, sizeof(file));
  const int32_t line = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->IgnoreError(file, line);
}

void ProcessMessage_RetrieveStatus(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->RetrieveStatus(thread, level);
}

void ProcessMessage_RetrieveThreads(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  comms.GetDebugger()->RetrieveThreads();
}

void ProcessMessage_RetrieveLocals(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->RetrieveLocals(thread, level);
}

// An int32 count and that many key values; false when the count does not
// fit the frame (the command is then malformed).
bool ReadKeyPath(LuaDebuggerComms& comms, LuaDebuggerValue (&path)[kMaxKeyPath], int32_t& count) {
  count = comms.ReadInt32();
  if (count < 0 || count > kMaxKeyPath || int64_t{count} * 12 > comms.GetPayloadLeft()) {
    comms.Skip(comms.GetPayloadLeft() + 1);  // reading past the frame marks it malformed
    count = 0;
    return false;
  }
  for (int32_t i = 0; i < count; ++i) path[i] = comms.ReadValue();
  return comms.CommandIsUsable();
}

void ProcessMessage_ExpandLocal(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord& record, int32_t) {
  LuaDebuggerValue path[kMaxKeyPath];
  int32_t count = 0;
  if (!ReadKeyPath(comms, path, count)) return;
  if (record.id == ELuaDebuggerCommand::ExpandLocal) {
    comms.GetDebugger()->ExpandLocal(path, count);
  } else {
    comms.GetDebugger()->CloseLocal(path, count);
  }
}

void ProcessMessage_RetrieveWatches(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->RetrieveWatches(thread, level);
}

void ProcessMessage_UpdateWatch(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const int32_t watchId = comms.ReadInt32();
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->UpdateWatch(watchId, thread, level);
}

void ProcessMessage_AddWatch(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  char expression[kLuaDebuggerExpressionBytes];
  comms.ReadString(expression, sizeof(expression));
  const int32_t watchId = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->AddWatch(expression, watchId);
}

void ProcessMessage_RemoveWatch(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const int32_t watchId = comms.ReadInt32();
  if (comms.CommandIsUsable()) comms.GetDebugger()->RemoveWatch(watchId);
}

void ProcessMessage_ExpandWatch(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord& record, int32_t) {
  const int32_t watchId = comms.ReadInt32();
  LuaDebuggerValue path[kMaxKeyPath];
  int32_t count = 0;
  if (!ReadKeyPath(comms, path, count)) return;
  if (record.id == ELuaDebuggerCommand::ExpandWatch) {
    comms.GetDebugger()->ExpandWatch(watchId, path, count);
  } else {
    comms.GetDebugger()->CloseWatch(watchId, path, count);
  }
}

void ProcessMessage_RunSnippet(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  lua_State* state = comms.GetMainState();
  comms.PushString(state);
  if (!comms.CommandIsUsable()) {
    lua_pop(state, 1);
    return;
  }
  comms.GetDebugger()->RunSnippet(thread, level);
}

void ProcessMessage_RetrieveAutocompleteOptions(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&,
                                                int32_t) {
  const int32_t requestId = comms.ReadInt32();
  const uint64_t thread = comms.ReadId64();
  const int32_t level = comms.ReadInt32();
  char expression[kLuaDebuggerExpressionBytes];
  comms.ReadString(expression, sizeof(expression));
  if (comms.CommandIsUsable()) comms.GetDebugger()->RetrieveAutocompleteOptions(requestId, thread, level, expression);
}

void ProcessMessage_ExCommand(LuaDebuggerComms& comms, int32_t, const LuaDebuggerCommandRecord&, int32_t) {
  char name[kLuaDebuggerCommandNameBytes];
  comms.ReadString(name, sizeof(name));
  if (comms.CommandIsUsable()) comms.GetHost()->HandleExCommand(name, comms.GetPayloadLeft(), comms);
}

}  // namespace

const LuaDebuggerCommandRecord kLuaDebuggerCommands[static_cast<int32_t>(ELuaDebuggerCommand::Count)] = {
    {ELuaDebuggerCommand::Connect, "Connect", ProcessMessage_Ignored},
    {ELuaDebuggerCommand::Disconnect, "Disconnect", ProcessMessage_Ignored},
    {ELuaDebuggerCommand::Run, "Run", ProcessMessage_Run},
    {ELuaDebuggerCommand::Reset, "Reset", ProcessMessage_Ignored},
    {ELuaDebuggerCommand::AddBreakpoint, "AddBreakpoint", ProcessMessage_AddBreakpoint},
    {ELuaDebuggerCommand::RemoveBreakpoint, "RemoveBreakpoint", ProcessMessage_RemoveBreakpoint},
    {ELuaDebuggerCommand::ClearBreakpoints, "ClearBreakpoints", ProcessMessage_ClearBreakpoints},
    {ELuaDebuggerCommand::IgnoreError, "IgnoreError", ProcessMessage_IgnoreError},
    {ELuaDebuggerCommand::RetrieveStatus, "RetrieveStatus", ProcessMessage_RetrieveStatus},
    {ELuaDebuggerCommand::RetrieveThreads, "RetrieveThreads", ProcessMessage_RetrieveThreads},
    {ELuaDebuggerCommand::RetrieveLocals, "RetrieveLocals", ProcessMessage_RetrieveLocals},
    {ELuaDebuggerCommand::ExpandLocal, "ExpandLocal", ProcessMessage_ExpandLocal},
    {ELuaDebuggerCommand::CloseLocal, "CloseLocal", ProcessMessage_ExpandLocal},
    {ELuaDebuggerCommand::RetrieveWatches, "RetrieveWatches", ProcessMessage_RetrieveWatches},
    {ELuaDebuggerCommand::UpdateWatch, "UpdateWatch", ProcessMessage_UpdateWatch},
    {ELuaDebuggerCommand::AddWatch, "AddWatch", ProcessMessage_AddWatch},
    {ELuaDebuggerCommand::RemoveWatch, "RemoveWatch", ProcessMessage_RemoveWatch},
    {ELuaDebuggerCommand::ExpandWatch, "ExpandWatch", ProcessMessage_ExpandWatch},
    {ELuaDebuggerCommand::CloseWatch, "CloseWatch", ProcessMessage_ExpandWatch},
    {ELuaDebuggerCommand::ClearWatches, "ClearWatches", ProcessMessage_Ignored},
    {ELuaDebuggerCommand::RunSnippet, "RunSnippet", ProcessMessage_RunSnippet},
    {ELuaDebuggerCommand::RetrieveAutocompleteOptions, "RetrieveAutocompleteOptions",
     ProcessMessage_RetrieveAutocompleteOptions},
    {ELuaDebuggerCommand::ExCommand, "ExCommand", ProcessMessage_ExCommand},
};

LuaDebuggerComms::LuaDebuggerComms(lua_State* mainState, paTildeHost* host)
    : m_mainState(mainState), m_host(host), m_debugger(new LuaDebugger(this)) {}

LuaDebuggerComms::~LuaDebuggerComms() { delete m_debugger; }

// Writing.

void LuaDebuggerComms::BeginMessage(ELuaDebuggerMessage id) { m_send.BeginMessage(static_cast<int32_t>(id)); }
void LuaDebuggerComms::WriteInt32(int32_t value) { m_send.Append(&value, sizeof(value)); }
void LuaDebuggerComms::WriteInt16(int16_t value) { m_send.Append(&value, sizeof(value)); }
void LuaDebuggerComms::WriteId64(uint64_t value) { m_send.Append(&value, sizeof(value)); }
void LuaDebuggerComms::WriteDouble(double value) { m_send.Append(&value, sizeof(value)); }

void LuaDebuggerComms::WriteValue(const LuaDebuggerValue& value) {
  WriteInt32(value.type);
  WriteId64(value.payload);
}

void LuaDebuggerComms::WriteString(const char* text) {
  WriteString(text, text ? static_cast<int32_t>(strlen(text)) : 0);
}

void LuaDebuggerComms::WriteString(const char* text, int32_t length) {
  if (!text) {
    WriteInt32(0);
    return;
  }
  WriteInt32(length + 1);
  m_send.Append(text, length);
  static constexpr char kZero = 0;
  m_send.Append(&kZero, 1);
  m_send.Pad();
}

void LuaDebuggerComms::EndMessage() { m_send.EndMessage(); }

void LuaDebuggerComms::Flush() {
  while (m_send.GetLength() > 0) {
    const uint8_t* data = m_send.GetData();
    const int32_t length = m_send.GetLength();
    m_send.Clear();
    m_host->Send(data, length);
  }
}

// Reading.

bool LuaDebuggerComms::Take(int32_t count) {
  if (m_malformed || count < 0 || count > m_payloadLeft) {
    m_malformed = true;
    return false;
  }
  m_payloadLeft -= count;
  return true;
}

int32_t LuaDebuggerComms::ReadInt32() {
  int32_t value = 0;
  if (Take(4)) m_ring.Read(&value, 4);
  return value;
}

uint64_t LuaDebuggerComms::ReadId64() {
  uint64_t value = 0;
  if (Take(8)) m_ring.Read(&value, 8);
  return value;
}

double LuaDebuggerComms::ReadDouble() {
  double value = 0;
  if (Take(8)) m_ring.Read(&value, 8);
  return value;
}

LuaDebuggerValue LuaDebuggerComms::ReadValue() {
  LuaDebuggerValue value;
  value.type = ReadInt32();
  value.payload = ReadId64();
  return value;
}

namespace {

int32_t PaddedLength(int32_t count) { return (count + 3) & ~3; }

}  // namespace

bool LuaDebuggerComms::ReadString(char* buffer, int32_t size) {
  buffer[0] = '\0';
  const int32_t count = ReadInt32();
  if (count < 0 || count > m_payloadLeft) {
    m_malformed = true;
    return false;
  }
  const int32_t padded = PaddedLength(count);
  if (count > size - 1) {
    // Too long for its buffer: read past it, keep the command in step.
    m_refused = true;
    Skip(padded);
    return false;
  }
  if (!Take(count)) return false;
  m_ring.Read(buffer, count);
  buffer[count] = '\0';
  Skip(padded - count);
  return !m_malformed;
}

void LuaDebuggerComms::PushString(lua_State* state) {
  const int32_t count = ReadInt32();
  if (count < 0 || !Take(count)) {
    m_malformed = true;
    lua_pushliteral(state, "");
    return;
  }
  m_ring.PushString(state, count);
  Skip(PaddedLength(count) - count);
}

void LuaDebuggerComms::Skip(int32_t count) {
  if (Take(count)) m_ring.Skip(count);
}

// Dispatch.

void LuaDebuggerComms::ProcessMessages() {
  while (!m_protocolError && m_debugger->IsAttached() && !m_debugger->IsDetachRequested()) {
    if (m_ring.GetAvailable() < 4) return;
    const int32_t length = m_ring.PeekInt32();
    if (length < kLuaDebuggerHeaderBytes || (length & 3) != 0 || length > LuaDebuggerReceiveRing::kCapacity) {
      m_protocolError = true;
      return;
    }
    if (length > m_ring.GetAvailable()) return;  // the rest has not arrived
    int32_t header[2];
    m_ring.Read(header, sizeof(header));
    m_payloadLeft = length - kLuaDebuggerHeaderBytes;
    m_malformed = false;
    m_refused = false;
    const int32_t id = header[1];
    if (id >= 0 && id < static_cast<int32_t>(ELuaDebuggerCommand::Count)) {
      const LuaDebuggerCommandRecord& record = kLuaDebuggerCommands[id];
      record.handler(*this, m_payloadLeft, record, length);
    }
    if (m_malformed) {
      m_protocolError = true;
      return;
    }
    // Bytes a handler left (a client that sent more than its command's fields).
    m_ring.Skip(m_payloadLeft);
    m_payloadLeft = 0;
  }
}

// Connection.

bool LuaDebuggerComms::OnConnected() {
  m_lastStatus = -1;
  m_lastStatusThread = 0;
  m_lastStatusLine = -1;
  m_lastStatusFile[0] = '\0';
  m_protocolError = false;
  // A previous connection whose detach has not happened yet ends here.
  if (m_debugger->IsAttached()) m_debugger->Detach();
  if (!m_debugger->Attach(m_mainState)) {
    BeginMessage(ELuaDebuggerMessage::AttachFailed);
    WriteString(kLuaDebuggerAttachFailedText);
    EndMessage();
    Flush();
    return false;
  }
  BeginMessage(ELuaDebuggerMessage::Connected);
  WriteInt32(kLuaDebuggerProtocolVersion);
  WriteInt32(static_cast<int32_t>(sizeof(uint64_t)));
  WriteInt32(static_cast<int32_t>(sizeof(double)));
  EndMessage();
  Flush();
  // The first connection holds the game still until the client has set its
  // breakpoints and said "Run".
  while (m_debugger->GetRunMode() == ELuaDebuggerRunMode::NotStarted) {
    const bool open = m_host->Poll();
    if (!open || !m_debugger->IsAttached() || m_debugger->IsDetachRequested()) return false;
    if (m_debugger->GetRunMode() == ELuaDebuggerRunMode::NotStarted) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

void LuaDebuggerComms::RequestDetach() {
  if (m_debugger->IsAttached()) m_debugger->SetDetachRequested();
}

void LuaDebuggerComms::SendStatus(int32_t status, uint64_t threadId, const char* file, int32_t line) {
  const char* clientFile = file ? m_host->ToClientPath(file) : "";
  if (status == m_lastStatus && threadId == m_lastStatusThread && line == m_lastStatusLine &&
      (clientFile[0] == '\0' || strcmp(clientFile, m_lastStatusFile) == 0)) {
    return;
  }
  m_lastStatus = status;
  m_lastStatusThread = threadId;
  m_lastStatusLine = line;
  strncpy(m_lastStatusFile, clientFile, sizeof(m_lastStatusFile) - 1);
  m_lastStatusFile[sizeof(m_lastStatusFile) - 1] = '\0';
  BeginMessage(ELuaDebuggerMessage::Status);
  WriteInt32(status);
  WriteId64(threadId);
  WriteInt32(line);
  WriteString(clientFile);
  EndMessage();
}
