#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/luabind/debugger/lua_debugger_protocol.h"
#include "engine/luabind/debugger/lua_debugger_variable_tree.h"

struct lua_State;
struct lua_Debug;
class LuaDebuggerComms;

// The Lua-side half of the remote debugger: attaches its hook to the main
// Lua state when a client connects, keeps the breakpoints, the errors to
// ignore, the variable trees, the watches and the thread records, stops the
// game inside its hook at breakpoints and steps, and detaches when the
// connection ends or a script asks for it.
//
//   LuaDebugger& debugger = *comms.GetDebugger();   // built by the host
//   debugger.Attach(L);                             // on each new connection
//   ... the client's commands arrive through the message layer:
//   debugger.AddBreakpoint(1, "scripts/game.lua", 12);
//   debugger.Run(2);
//   ... a line event at scripts/game.lua:12 stops inside the hook and serves
//   the client through the host's polls until "Run" (or the connection ends)
//
// Values never travel themselves: every value that is not nil, a boolean or
// a number gets a 64-bit id (from 1, never reused) kept in two weak tables of
// the registry, so an id names its value only while the value lives; an id
// whose value was collected, or that was never handed out, names nothing and
// the commands that use it do nothing. Everything runs on the thread that
// runs Lua; nothing here locks.
//
// An error for which no handler is found stops the game too ("stopped on an
// error"). Stock LuaJIT does not tell a hook about such errors, so they are
// announced before the stack unwinds through NotifyUnhandledError, or by
// UnhandledErrorHandler as the message handler of a protected call that has
// none of its own. While attached, the scripts' "pcall", "coroutine.create"
// and "coroutine.wrap" are the debugger's versions that run under that
// handler; Detach puts the originals back. An error raised while the
// debugger evaluates text of its own (snippets, watches, autocomplete) never
// stops.
class LuaDebugger {
 public:
  // The hook's events: return, line, and the runtime's unhandled error.
  static constexpr int32_t kHookMask = 0x26;
  static constexpr int32_t kHookEventUnhandledError = 5;
  static constexpr int32_t kMaxBreakpoints = 256;
  static constexpr int32_t kMaxCallStackFrames = 1024;
  static constexpr int32_t kDescriptionBytes = 256;

  struct Breakpoint {
    uint8_t enabled = 0;
    int32_t id = 0;
    const char* sourceName = nullptr;  // interned: compared by address
    int32_t line = 0;
  };
  struct IgnoredError {
    const char* sourceName = nullptr;
    int32_t line = 0;
  };
  // {source name, line}: source names are interned, so the address is the name.
  struct SourceLine {
    const char* sourceName;
    int32_t line;
    bool operator==(const SourceLine& other) const {
      return sourceName == other.sourceName && line == other.line;
    }
  };
  struct SourceLineHash {
    size_t operator()(const SourceLine& key) const;
  };
  struct Frame {
    int32_t level = 0;
    std::string function;
    std::string source;
    int32_t line = 0;
  };
  struct ThreadRecord {
    bool changed = false;
    bool present = false;
    LuaDebuggerValue thread;
    LuaDebuggerValue parent;
    std::string name;
    int32_t threadId = -1;
    std::string function;
    int32_t state = -1;
    int32_t stackSize = 0;
    int32_t stackSizeOther = 0;
    double peakTime = -1;
    double averageTime = -1;
  };
  struct Watch {
    std::string expression;
    int32_t id = 0;
    LuaDebuggerNode root;
  };

  explicit LuaDebugger(LuaDebuggerComms* comms);
  ~LuaDebugger();
  LuaDebugger(const LuaDebugger&) = delete;
  LuaDebugger& operator=(const LuaDebugger&) = delete;

  // The instance the hook serves (the hook is a plain function).
  static LuaDebugger* GetCurrent();

  // Installs the hook through the host and creates the registry table
  // "LuaDebugger"; false when the host refuses the hook.
  [[nodiscard]] bool Attach(lua_State* mainState);
  // Removes the hook and the registry table, drops breakpoints, ignored
  // errors, watches, the locals tree and the thread records, and forgets the
  // state. The run mode stays.
  void Detach();
  bool IsAttached() const { return m_state != nullptr; }
  lua_State* GetAttachedState() const { return m_state; }
  bool IsDetachRequested() const { return m_detachRequested; }
  void SetDetachRequested() { m_detachRequested = true; }
  bool IsHookEnabled() const { return m_hookEnabled; }
  // True while the game is held inside the hook.
  bool IsInHook() const { return m_inHook != nullptr; }

  ELuaDebuggerRunMode GetRunMode() const { return m_runMode; }
  ELuaDebuggerRunMode GetPreviousRunMode() const { return m_previousRunMode; }
  bool IsStopped() const {
    return m_runMode == ELuaDebuggerRunMode::Break || m_runMode == ELuaDebuggerRunMode::StoppedOnError;
  }

  // Breakpoints and ignored errors.
  int32_t GetBreakpointCount() const { return static_cast<int32_t>(m_breakpoints.size()); }
  // True when a breakpoint with an id above 0 is set at {source name, line}.
  bool HasBreakpoint(const char* sourceName, int32_t line) const;
  bool IsIgnoredError(const char* sourceName, int32_t line) const;
  // The address every debug record of that chunk carries for its name.
  const char* InternSourceName(const char* text);

  // Values (the value id table).
  LuaDebuggerValue Describe(lua_State* state, int index);
  std::string ToString(lua_State* state, int index);
  // The thread an id names, pushed onto the main state's stack so that it
  // stays alive while used (the id table holds it only weakly); null, and
  // nothing pushed, when the id names no live thread.
  lua_State* FindAndPushThread(uint64_t id);

  // Variable trees.
  void AddChild(LuaDebuggerNode& node, lua_State* state, int keyIndex, int valueIndex, int32_t kind);
  void Expand(LuaDebuggerNode& node, lua_State* state, int valueIndex);
  void UpdateLocals(lua_State* state, int32_t level);
  // Updates the locals of (state, level) and writes the "Locals" message of
  // what changed, for the thread `threadId`; does not flush.
  void SendLocals(lua_State* state, uint64_t threadId, int32_t level);
  LuaDebuggerNode& GetLocalsRoot() { return m_locals; }

  // Threads and call stacks.
  void UpdateThreads();
  void SendThreads();
  // The frames of `state` from level 0; answers the current level (the
  // first frame that is not a C function, else 0).
  int32_t BuildCallStack(lua_State* state, std::vector<Frame>& frames);
  const std::unordered_map<uint64_t, ThreadRecord>& GetThreadRecords() const { return m_threads; }

  // Evaluation: compiles and runs the text on top of the main state's stack
  // with names resolved in the frame of `thread` at `level`. The results (or
  // one error text) replace the text; answers their count, -1 on error.
  int32_t Evaluate(lua_State* thread, int32_t level, const char* chunkName, bool withTraceback);
  void UpdateWatches(lua_State* thread, int32_t level);
  void SendWatches(uint64_t threadId);
  int32_t GetWatchCount() const { return static_cast<int32_t>(m_watches.size()); }
  // The chunk being evaluated at the moment (null outside an evaluation).
  const void* GetEvaluatedChunk() const { return m_evaluatedChunk; }
  // The snippet's output collector: appends to "RunSnippetOutput".
  static void CollectOutput(const char* text);

  // The report of a stop: call stack, locals, watches, threads (only while
  // stopped); always flushes.
  void SendState(lua_State* state, uint64_t threadId, int32_t level);

  // Command entry points, one per command that does something.
  void Run(int32_t mode);
  void AddBreakpoint(int32_t id, const char* file, int32_t line);
  void RemoveBreakpoint(int32_t id);
  void ClearBreakpoints();
  void IgnoreError(const char* file, int32_t line);
  void ClearIgnoredErrors();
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
  // The hook's error event for a runtime that has none: call it with the
  // error value on top of `state`'s stack, before the stack unwinds.
  static void NotifyUnhandledError(lua_State* state);
  // A message handler for lua_pcall that announces the error and gives the
  // message back unchanged.
  static int UnhandledErrorHandler(lua_State* state);
  // The script function "breakpoint": the next line run stops.
  static int ScriptBreakpoint(lua_State* state);
  static void SetScriptedBreak() { s_scriptedBreak = true; }
  // Stores "breakpoint" in the table at `tableIndex`.
  static void RegisterScriptFunctions(lua_State* state, int tableIndex);

 private:
  friend class LuaDebuggerTestAccess;

  void LineStep(lua_State* state, lua_Debug* record);
  // Frames from `firstLevel` are the error's (a message handler sits below).
  void ErrorStep(lua_State* state, int firstLevel);
  static void ErrorNotice(lua_State* state, int firstLevel);
  void Stop(lua_State* state, lua_Debug* record);
  void ForgetStopLine() { m_stopLine = -1; }
  void SendNodeList(const LuaDebuggerNode& node);
  void SendNode(const LuaDebuggerNode& node);
  void WalkPath(LuaDebuggerNode& start, const LuaDebuggerValue* keyPath, int32_t count, bool expand);
  void EvaluateWatch(Watch& watch, lua_State* thread, int32_t level);
  Watch* FindWatch(int32_t watchId);
  static int ExpandBoundObject(lua_State* state);
  static int ReadThreadEntry(lua_State* state);
  void PushFrameEnvironment(lua_State* L, lua_State* thread, int32_t level, int chunk);
  // Pushes the registry table "LuaDebugger" (nil when detached).
  void PushRegistryTable(lua_State* state) const;
  // The scripts' "pcall", "coroutine.create" and "coroutine.wrap" swapped
  // for versions under UnhandledErrorHandler, and back; the originals and
  // the wrappers are kept in the registry table.
  void InstallErrorWrappers();
  void RemoveErrorWrappers();
  // True for the chunk of those wrappers: an error they re-raise has been
  // announced where it was first raised.
  static bool IsWrapperSource(const char* sourceName);
  static const char kWrapperChunkName[];
  static int StackDepth(lua_State* state);

  static inline bool s_scriptedBreak = false;

  LuaDebuggerComms* m_comms;
  lua_State* m_state = nullptr;
  bool m_detachRequested = false;
  bool m_hookEnabled = true;

  // Breakpoints: the pool's records, the list in order of addition (indexes
  // into the pool), and the map by {source name, line}.
  std::array<Breakpoint, kMaxBreakpoints> m_breakpointPool{};
  std::vector<int32_t> m_freeBreakpoints;
  std::vector<int32_t> m_breakpoints;
  std::unordered_map<SourceLine, int32_t, SourceLineHash> m_breakpointMap;
  std::vector<IgnoredError> m_ignoredErrors;
  std::unordered_map<SourceLine, int32_t, SourceLineHash> m_ignoredErrorMap;

  // Run state.
  ELuaDebuggerRunMode m_runMode = ELuaDebuggerRunMode::NotStarted;
  ELuaDebuggerRunMode m_previousRunMode = ELuaDebuggerRunMode::NotStarted;
  lua_State* m_inHook = nullptr;
  int32_t m_stopLine = -1;
  // A copy: the chunk whose name it is may be collected meanwhile.
  std::string m_stopSource;
  int m_errorFirstLevel = 0;
  int32_t m_stopDepth = 0;

  LuaDebuggerNode m_locals;
  std::vector<std::unique_ptr<Watch>> m_watches;
  std::unordered_map<uint64_t, ThreadRecord> m_threads;
  uint64_t m_nextValueId = 1;
  // The chunk being evaluated (its address while it runs, null outside).
  const void* m_evaluatedChunk = nullptr;
};
