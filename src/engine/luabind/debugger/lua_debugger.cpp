#include "engine/luabind/debugger/lua_debugger.h"

#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

LuaDebugger* s_current = nullptr;

constexpr const char kRegistryKey[] = "LuaDebugger";

// A table whose metatable sets "__mode" to `mode`, stored under `name` in the
// table at the stack top.
void SetWeakTable(lua_State* state, const char* name, const char* mode) {
  lua_newtable(state);
  lua_newtable(state);
  lua_pushstring(state, mode);
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  lua_setfield(state, -2, name);
}

}  // namespace

LuaDebugger::LuaDebugger(LuaDebuggerComms* comms) : m_comms(comms) { s_current = this; }

LuaDebugger::~LuaDebugger() {
  Detach();
  if (s_current == this) s_current = nullptr;
}

LuaDebugger* LuaDebugger::GetCurrent() { return s_current; }

bool LuaDebugger::Attach(lua_State* mainState) {
  if (!m_comms->GetHost()->InstallHook(&LuaDebugger::Hook, kHookMask, 0)) return false;
  m_state = mainState;
  m_detachRequested = false;
  lua_State* L = mainState;
  lua_newtable(L);
  lua_pushlightuserdata(L, this);
  lua_setfield(L, -2, "instance");
  lua_createtable(L, 0, 16);
  lua_setfield(L, -2, "StringTable");
  SetWeakTable(L, "LuaDebuggerValueCache", "k");
  SetWeakTable(L, "LuaDebuggerIDCache", "v");
  lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
  return true;
}

void LuaDebugger::Detach() {
  if (m_state) {
    m_comms->GetHost()->RemoveHook();
    lua_pushnil(m_state);
    lua_setfield(m_state, LUA_REGISTRYINDEX, kRegistryKey);
  }
  m_state = nullptr;
  m_detachRequested = false;
}

void LuaDebugger::Hook(lua_State*, lua_Debug*) {
  LuaDebugger* debugger = s_current;
  if (!debugger) return;
  if (debugger->m_detachRequested) {
    debugger->Detach();
    return;
  }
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

void LuaDebugger::AddBreakpoint(int32_t, const char*, int32_t) {}

void LuaDebugger::RemoveBreakpoint(int32_t id) {
  // Acknowledged whether or not a breakpoint had the id.
  m_comms->BeginMessage(ELuaDebuggerMessage::BreakpointRemoved);
  m_comms->WriteInt32(id);
  m_comms->EndMessage();
  m_comms->Flush();
}

void LuaDebugger::ClearBreakpoints() {}
void LuaDebugger::IgnoreError(const char*, int32_t) {}
void LuaDebugger::RetrieveStatus(uint64_t, int32_t) { m_comms->Flush(); }
void LuaDebugger::RetrieveThreads() {}
void LuaDebugger::RetrieveLocals(uint64_t, int32_t) {}
void LuaDebugger::ExpandLocal(const LuaDebuggerValue*, int32_t) {}
void LuaDebugger::CloseLocal(const LuaDebuggerValue*, int32_t) {}
void LuaDebugger::RetrieveWatches(uint64_t, int32_t) {}
void LuaDebugger::UpdateWatch(int32_t, uint64_t, int32_t) {}
void LuaDebugger::AddWatch(const char*, int32_t) {}
void LuaDebugger::RemoveWatch(int32_t) {}
void LuaDebugger::ExpandWatch(int32_t, const LuaDebuggerValue*, int32_t) {}
void LuaDebugger::CloseWatch(int32_t, const LuaDebuggerValue*, int32_t) {}

void LuaDebugger::RunSnippet(uint64_t, int32_t) { lua_pop(m_comms->GetMainState(), 1); }

void LuaDebugger::RetrieveAutocompleteOptions(int32_t, uint64_t, int32_t, const char*) {}
