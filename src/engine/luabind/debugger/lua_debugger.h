#pragma once

#include <cstdint>

#include "engine/luabind/debugger/lua_debugger_protocol.h"

struct lua_State;
struct lua_Debug;
class LuaDebuggerComms;

// The Lua-side half of the remote debugger: attaches its hook to the main
// Lua state when a client connects, follows the run mode the client sets,
// and detaches when the connection ends. The message layer calls the command
// entry points below with each command's fields already read and checked.
//
// The breakpoints, variable trees, threads, watches, evaluation and stepping
// build on these entry points; until then they answer only what a connected
// client needs to keep in step ("RemoveBreakpoint" is always acknowledged,
// "RetrieveStatus" flushes).
class LuaDebugger {
 public:
  // The hook's events: return, line, and the runtime's unhandled error.
  static constexpr int32_t kHookMask = 0x26;

  explicit LuaDebugger(LuaDebuggerComms* comms);
  ~LuaDebugger();
  LuaDebugger(const LuaDebugger&) = delete;
  LuaDebugger& operator=(const LuaDebugger&) = delete;

  // The instance the hook serves (the hook is a plain function).
  static LuaDebugger* GetCurrent();

  // Installs the hook through the host and creates the registry table
  // "LuaDebugger"; false when the host refuses the hook.
  [[nodiscard]] bool Attach(lua_State* mainState);
  // Removes the hook and the registry table and forgets the state.
  void Detach();
  bool IsAttached() const { return m_state != nullptr; }
  lua_State* GetAttachedState() const { return m_state; }
  bool IsDetachRequested() const { return m_detachRequested; }
  void SetDetachRequested() { m_detachRequested = true; }

  ELuaDebuggerRunMode GetRunMode() const { return m_runMode; }
  ELuaDebuggerRunMode GetPreviousRunMode() const { return m_previousRunMode; }
  bool IsStopped() const {
    return m_runMode == ELuaDebuggerRunMode::Break || m_runMode == ELuaDebuggerRunMode::StoppedOnError;
  }

  // Command entry points, one per command that does something.
  void Run(int32_t mode);
  void AddBreakpoint(int32_t id, const char* file, int32_t line);
  void RemoveBreakpoint(int32_t id);
  void ClearBreakpoints();
  void IgnoreError(const char* file, int32_t line);
  void RetrieveStatus(uint64_t threadId, int32_t level);
  void RetrieveThreads();
  void RetrieveLocals(uint64_t threadId, int32_t level);
  void ExpandLocal(const LuaDebuggerValue* keyPath, int32_t count);
  void CloseLocal(const LuaDebuggerValue* keyPath, int32_t count);
  void RetrieveWatches(uint64_t threadId, int32_t level);
  void UpdateWatch(int32_t watchId, uint64_t threadId, int32_t level);
  void AddWatch(const char* expression, int32_t watchId);
  void RemoveWatch(int32_t watchId);
  void ExpandWatch(int32_t watchId, const LuaDebuggerValue* keyPath, int32_t count);
  void CloseWatch(int32_t watchId, const LuaDebuggerValue* keyPath, int32_t count);
  // The code is on top of the main state's stack; it is popped.
  void RunSnippet(uint64_t threadId, int32_t level);
  void RetrieveAutocompleteOptions(int32_t requestId, uint64_t threadId, int32_t level, const char* expression);

  // The Lua hook installed by Attach.
  static void Hook(lua_State* state, lua_Debug* record);

 private:
  LuaDebuggerComms* m_comms;
  lua_State* m_state = nullptr;
  bool m_detachRequested = false;
  ELuaDebuggerRunMode m_runMode = ELuaDebuggerRunMode::NotStarted;
  ELuaDebuggerRunMode m_previousRunMode = ELuaDebuggerRunMode::NotStarted;
};
