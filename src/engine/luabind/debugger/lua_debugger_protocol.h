#pragma once

#include <cstdint>

// The wire format of the remote Lua debugger: every message is a run of
// 32-bit little-endian words, a header {total length in bytes (a multiple of
// 4, header included), message id} and then the payload.

inline constexpr int32_t kLuaDebuggerHeaderBytes = 8;
// A command arrives whole in the receive ring, so none is longer than it.
inline constexpr int32_t kLuaDebuggerReceiveRingBytes = 4096;
inline constexpr int32_t kLuaDebuggerSendBufferBytes = 0x80000;
// The fixed buffers the commands' strings are read into.
inline constexpr int32_t kLuaDebuggerFileNameBytes = 256;
inline constexpr int32_t kLuaDebuggerExpressionBytes = 1024;
inline constexpr int32_t kLuaDebuggerCommandNameBytes = 256;

// Commands from the debugger application (the client) to the game.
enum class ELuaDebuggerCommand : int32_t {
  Connect = 0,
  Disconnect = 1,
  Run = 2,
  Reset = 3,
  AddBreakpoint = 4,
  RemoveBreakpoint = 5,
  ClearBreakpoints = 6,
  IgnoreError = 7,
  RetrieveStatus = 8,
  RetrieveThreads = 9,
  RetrieveLocals = 10,
  ExpandLocal = 11,
  CloseLocal = 12,
  RetrieveWatches = 13,
  UpdateWatch = 14,
  AddWatch = 15,
  RemoveWatch = 16,
  ExpandWatch = 17,
  CloseWatch = 18,
  ClearWatches = 19,
  RunSnippet = 20,
  RetrieveAutocompleteOptions = 21,
  ExCommand = 22,
  Count = 23,
};

// Messages from the game to the client (3, 12 and 13 are not used).
enum class ELuaDebuggerMessage : int32_t {
  Connected = 0,
  AttachFailed = 1,
  ValueInfo = 2,
  ErrorText = 4,
  Status = 5,
  CallStack = 6,
  Locals = 7,
  Watches = 8,
  Threads = 9,
  BreakpointAdded = 10,
  BreakpointRemoved = 11,
  TargetName = 14,
  SnippetResult = 15,
  AutocompleteOptions = 16,
};

// `Connected`'s payload: the protocol version and the widths of the id64 and
// double fields.
inline constexpr int32_t kLuaDebuggerProtocolVersion = 18;

inline constexpr const char kLuaDebuggerAttachFailedText[] =
    "The lua debugger cannot attach to the main virtual machine. There may be another debugger connected, or a "
    "profiler active.\n";

// Run modes set by "Run" and by the hook.
enum class ELuaDebuggerRunMode : int32_t {
  NotStarted = -1,
  Break = 0,
  StoppedOnError = 1,
  Run = 2,
  StepOver = 3,
  StepInto = 4,
  StepOut = 5,
  Resume = 6,
};

// `Status` values.
enum class ELuaDebuggerStatus : int32_t {
  Stopped = 1,
  StoppedOnError = 2,
  Running = 3,
};

// Pseudo types of variable-tree entries, beside the Lua 5.1 type codes.
inline constexpr int32_t kLuaDebuggerTypeGetterFailed = -1;
inline constexpr int32_t kLuaDebuggerTypeMetatable = -2;
inline constexpr int32_t kLuaDebuggerTypeEnvironment = -3;
inline constexpr int32_t kLuaDebuggerTypeUpvalues = -4;

// A value as it travels: nil, booleans and numbers carry themselves (the
// payload 0, 0 or 1, or the double's bits); every other type carries its id.
struct LuaDebuggerValue {
  int32_t type = 0;
  uint64_t payload = 0;
};
