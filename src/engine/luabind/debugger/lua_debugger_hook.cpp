// The hook, stepping, the stop loop and run control. With no breakpoint, no
// scripted break and the run mode "run", a line event costs three
// comparisons; the stack depth is counted only while a stop line is
// remembered or a step is under way.
#include <chrono>
#include <cstring>
#include <lua.hpp>
#include <thread>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "engine/luabind/lua_binding_list.h"

namespace {

bool IsCFrame(const lua_Debug& record) { return record.what && strcmp(record.what, "C") == 0; }

// "breakpoint" in the namespace table of every new state.
void RegisterDebuggerFunctions(lua_State* state) { LuaDebugger::RegisterScriptFunctions(state, -1); }
paLuaBinder s_debuggerBinder(&RegisterDebuggerFunctions);

}  // namespace

int LuaDebugger::StackDepth(lua_State* state) {
  lua_Debug record;
  // Doubling to an unreachable level, then halving down to the first one.
  int reachable = 0;
  int unreachable = 1;
  while (lua_getstack(state, unreachable - 1, &record)) {
    reachable = unreachable;
    unreachable *= 2;
  }
  while (unreachable - reachable > 1) {
    const int middle = reachable + (unreachable - reachable) / 2;
    if (lua_getstack(state, middle - 1, &record)) {
      reachable = middle;
    } else {
      unreachable = middle;
    }
  }
  return reachable;
}

void LuaDebugger::Hook(lua_State* state, lua_Debug* record) {
  LuaDebugger* debugger = GetCurrent();
  if (!debugger) return;
  // Nothing stops or detaches while the debugger evaluates text of its own
  // (a watch, a snippet, a completion): a stop there could end in a detach
  // that frees the very watch being evaluated.
  if (debugger->m_evaluatedChunk) return;
  if (debugger->m_detachRequested) {
    debugger->Detach();
    return;
  }
  if (!debugger->m_hookEnabled || debugger->m_inHook) return;
  debugger->m_inHook = state;
  switch (record->event) {
    case LUA_HOOKRET:
      if (debugger->m_stopLine != -1 && StackDepth(state) <= debugger->m_stopDepth) debugger->ForgetStopLine();
      break;
    case LUA_HOOKLINE:
      debugger->LineStep(state, record);
      break;
    case kHookEventUnhandledError:
      debugger->ErrorStep(state, debugger->m_errorFirstLevel);
      break;
    default:
      break;
  }
  debugger->m_inHook = nullptr;
  if (debugger->m_detachRequested) debugger->Detach();
}

void LuaDebugger::LineStep(lua_State* state, lua_Debug* record) {
  if (m_breakpointMap.empty() && !s_scriptedBreak && m_runMode == ELuaDebuggerRunMode::Run) return;
  const int top = lua_gettop(state);
  lua_checkstack(state, 8);
  if (!lua_getinfo(state, "Sl", record)) return;
  const int32_t line = record->currentline;
  const char* source = record->source;
  if (m_runMode == ELuaDebuggerRunMode::StepInto) {
    m_previousRunMode = ELuaDebuggerRunMode::StepInto;
    m_runMode = ELuaDebuggerRunMode::Break;
  }
  int depth = -1;
  const auto currentDepth = [&] {
    if (depth < 0) depth = StackDepth(state);
    return depth;
  };
  bool sameLine = false;
  if (m_stopLine != -1 && currentDepth() == m_stopDepth) {
    if (line == m_stopLine && source && m_stopSource == source) {
      sameLine = true;  // the line just stopped at stops again only in mode 0
    } else if (line != m_stopLine) {
      ForgetStopLine();
    }
  }
  if (!sameLine) {
    if ((m_runMode == ELuaDebuggerRunMode::StepOver && currentDepth() <= m_stopDepth) ||
        (m_runMode == ELuaDebuggerRunMode::StepOut && currentDepth() <= m_stopDepth - 1)) {
      m_previousRunMode = m_runMode;
      m_runMode = ELuaDebuggerRunMode::Break;
    }
    if (s_scriptedBreak) {
      s_scriptedBreak = false;
      m_previousRunMode = m_runMode;
      m_runMode = ELuaDebuggerRunMode::Break;
    } else if (source && HasBreakpoint(source, line)) {
      m_previousRunMode = m_runMode;
      m_runMode = ELuaDebuggerRunMode::Break;
    }
  }
  if (m_runMode == ELuaDebuggerRunMode::Break) {
    m_stopLine = line;
    m_stopSource = source ? source : "";
    m_stopDepth = currentDepth();
    Stop(state, record);
  }
  lua_settop(state, top);
}

void LuaDebugger::ErrorStep(lua_State* state, int firstLevel) {
  const int top = lua_gettop(state);
  lua_Debug record;
  for (int level = firstLevel; lua_getstack(state, level, &record); ++level) {
    if (!lua_getinfo(state, "Sl", &record)) break;
    if (IsCFrame(record)) continue;
    if (IsWrapperSource(record.source) ||
        (record.source && IsIgnoredError(record.source, record.currentline))) {
      lua_settop(state, top);
      return;
    }
    break;
  }
  lua_Debug stopRecord;
  memset(&stopRecord, 0, sizeof(stopRecord));
  stopRecord.currentline = -1;
  if (lua_getstack(state, firstLevel, &stopRecord)) (void)lua_getinfo(state, "Sl", &stopRecord);
  m_previousRunMode = m_runMode;
  m_runMode = ELuaDebuggerRunMode::StoppedOnError;
  Stop(state, &stopRecord);
  lua_settop(state, top);
}

void LuaDebugger::Stop(lua_State* state, lua_Debug* record) {
  if (!IsStopped()) return;
  const char* source = record->source ? record->source : "";
  if (m_runMode == ELuaDebuggerRunMode::Break) {
    lua_pushthread(state);
    const LuaDebuggerValue thread = Describe(state, -1);
    lua_pop(state, 1);
    m_comms->SendStatus(static_cast<int32_t>(ELuaDebuggerStatus::Stopped), thread.payload, source,
                        record->currentline);
    SendState(state, thread.payload, -1);
  } else {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    const std::string message = text ? std::string(text, length) : std::string("(error object is not a string)");
    lua_pushthread(state);
    const LuaDebuggerValue thread = Describe(state, -1);
    lua_pop(state, 1);
    if (source[0] == '@' || strcmp(source, "=[C]") == 0) {
      m_comms->SendStatus(static_cast<int32_t>(ELuaDebuggerStatus::StoppedOnError), thread.payload, source,
                          record->currentline);
    } else {
      // Code loaded from a string: reported, not stopped at.
      m_previousRunMode = ELuaDebuggerRunMode::Run;
      m_runMode = ELuaDebuggerRunMode::Run;
    }
    m_comms->BeginMessage(ELuaDebuggerMessage::ErrorText);
    m_comms->WriteString(message.c_str(), static_cast<int32_t>(message.size()));
    m_comms->EndMessage();
    SendState(state, thread.payload, -1);
  }
  // The game holds still here; only the connection is served. The loop ends
  // on "Run", or at once when the connection ends (a detach is requested).
  paTildeHost* host = m_comms->GetHost();
  while (IsStopped()) {
    if (!host->Poll() || m_detachRequested || !m_state) return;
    if (IsStopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  host->OnResume();
  m_comms->SendStatus(static_cast<int32_t>(ELuaDebuggerStatus::Running), 0, "", 0);
  m_comms->Flush();
}

void LuaDebugger::SendState(lua_State* state, uint64_t threadId, int32_t) {
  if (IsStopped() && m_state) {
    std::vector<Frame> frames;
    const int32_t current = BuildCallStack(state, frames);
    m_comms->BeginMessage(ELuaDebuggerMessage::CallStack);
    m_comms->WriteId64(threadId);
    m_comms->WriteInt32(current);
    m_comms->WriteInt32(static_cast<int32_t>(frames.size()));
    paTildeHost* host = m_comms->GetHost();
    for (const Frame& frame : frames) {
      m_comms->WriteString(frame.function.c_str(), static_cast<int32_t>(frame.function.size()));
      m_comms->WriteString(host->ToClientPath(frame.source.c_str()));
      m_comms->WriteInt32(frame.line);
    }
    m_comms->EndMessage();
    SendLocals(state, threadId, current);
    UpdateWatches(state, current);
    SendWatches(threadId);
    UpdateThreads();
    SendThreads();
  }
  m_comms->Flush();
}

// "Run": 6 while stopped goes back to the mode before the stop; stepping over
// or out is only meaningful while stopped; 1 belongs to the hook.
void LuaDebugger::Run(int32_t mode) {
  const auto requested = static_cast<ELuaDebuggerRunMode>(mode);
  if (requested == ELuaDebuggerRunMode::Resume && IsStopped()) {
    m_runMode = m_previousRunMode;
    return;
  }
  if ((requested == ELuaDebuggerRunMode::StepOver || requested == ELuaDebuggerRunMode::StepOut) && !IsStopped()) {
    return;
  }
  if (requested == ELuaDebuggerRunMode::StoppedOnError) return;
  m_previousRunMode = requested;
  m_runMode = requested;
}

void LuaDebugger::RetrieveStatus(uint64_t threadId, int32_t level) {
  if (!m_state) return;
  const int top = lua_gettop(m_state);
  lua_State* thread = FindAndPushThread(threadId);
  if (thread) {
    SendState(thread, threadId, level);
  } else {
    m_comms->Flush();
  }
  lua_settop(m_state, top);
}

void LuaDebugger::NotifyUnhandledError(lua_State* state) { ErrorNotice(state, 0); }

void LuaDebugger::ErrorNotice(lua_State* state, int firstLevel) {
  LuaDebugger* debugger = GetCurrent();
  // Text the debugger evaluates for its client reports its own errors.
  if (!debugger || !debugger->m_state || debugger->m_evaluatedChunk) return;
  lua_Debug record;
  memset(&record, 0, sizeof(record));
  record.event = kHookEventUnhandledError;
  debugger->m_errorFirstLevel = firstLevel;
  Hook(state, &record);
  debugger = GetCurrent();
  if (debugger) debugger->m_errorFirstLevel = 0;
}

int LuaDebugger::UnhandledErrorHandler(lua_State* state) {
  // Level 0 is this handler: the error's own frames start at 1.
  ErrorNotice(state, 1);
  lua_settop(state, 1);
  return 1;
}

int LuaDebugger::ScriptBreakpoint(lua_State*) {
  s_scriptedBreak = true;
  return 0;
}

void LuaDebugger::RegisterScriptFunctions(lua_State* state, int tableIndex) {
  lua_pushcfunction(state, &LuaDebugger::ScriptBreakpoint);
  lua_setfield(state, tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX ? tableIndex - 1 : tableIndex, "breakpoint");
}
