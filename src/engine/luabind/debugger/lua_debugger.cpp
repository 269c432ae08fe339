#include "engine/luabind/debugger/lua_debugger.h"

#include <cstdarg>
#include <cstdio>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/lua_debugger_trace.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

LuaDebugger* s_current = nullptr;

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

void LuaDebuggerTrace(const char* format, ...) {
  // Formatted and shown nowhere in this build; a log could take it.
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
}

size_t LuaDebugger::SourceLineHash::operator()(const SourceLine& key) const {
  // FNV-1a over the eight bytes of the name's address plus the line.
  const uint64_t mixed = reinterpret_cast<uintptr_t>(key.sourceName) + static_cast<uint64_t>(int64_t{key.line});
  uint32_t hash = 2166136261u;
  for (int32_t i = 0; i < 8; ++i) {
    hash ^= static_cast<uint8_t>(mixed >> (8 * i));
    hash *= 16777619u;
  }
  return hash;
}

LuaDebugger::LuaDebugger(LuaDebuggerComms* comms) : m_comms(comms) {
  s_current = this;
  m_freeBreakpoints.reserve(kMaxBreakpoints);
  for (int32_t i = kMaxBreakpoints - 1; i >= 0; --i) m_freeBreakpoints.push_back(i);
  m_breakpoints.reserve(kMaxBreakpoints);
  m_breakpointMap.reserve(kMaxBreakpoints);
  m_ignoredErrors.reserve(100);
  m_watches.reserve(100);
}

LuaDebugger::~LuaDebugger() {
  Detach();
  if (s_current == this) s_current = nullptr;
}

LuaDebugger* LuaDebugger::GetCurrent() { return s_current; }

bool LuaDebugger::Attach(lua_State* mainState) {
  // A new connection before the old one's detach happened: start afresh, so
  // that the originals kept in the registry table are not lost.
  if (m_state) Detach();
  if (!m_comms->GetHost()->InstallHook(&LuaDebugger::Hook, kHookMask, 0)) return false;
  m_state = mainState;
  m_detachRequested = false;
  m_inHook = nullptr;
  lua_State* L = mainState;
  lua_newtable(L);
  lua_pushlightuserdata(L, this);
  lua_setfield(L, -2, "instance");
  lua_createtable(L, 0, 16);
  lua_setfield(L, -2, "StringTable");
  SetWeakTable(L, "LuaDebuggerValueCache", "k");
  SetWeakTable(L, "LuaDebuggerIDCache", "v");
  lua_setfield(L, LUA_REGISTRYINDEX, kLuaDebuggerRegistryKey);
  InstallErrorWrappers();
  return true;
}

void LuaDebugger::Detach() {
  if (m_state) {
    m_comms->GetHost()->RemoveHook();
    RemoveErrorWrappers();
    lua_pushnil(m_state);
    lua_setfield(m_state, LUA_REGISTRYINDEX, kLuaDebuggerRegistryKey);
    ClearBreakpoints();
    ClearIgnoredErrors();
    m_watches.clear();
    m_locals.Clear();
    m_threads.clear();
  }
  m_state = nullptr;
  m_inHook = nullptr;
  m_detachRequested = false;
}

void LuaDebugger::PushRegistryTable(lua_State* state) const {
  lua_getfield(state, LUA_REGISTRYINDEX, kLuaDebuggerRegistryKey);
}

const char* LuaDebugger::InternSourceName(const char* text) {
  lua_State* L = m_state;
  PushRegistryTable(L);
  lua_getfield(L, -1, "StringTable");
  lua_pushstring(L, text);
  const char* interned = lua_tostring(L, -1);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);  // the table holds the string while attached
  lua_pop(L, 2);
  return interned;
}

// Breakpoints.

bool LuaDebugger::HasBreakpoint(const char* sourceName, int32_t line) const {
  const auto found = m_breakpointMap.find(SourceLine{sourceName, line});
  return found != m_breakpointMap.end() && m_breakpointPool[found->second].id > 0;
}

bool LuaDebugger::IsIgnoredError(const char* sourceName, int32_t line) const {
  return m_ignoredErrorMap.count(SourceLine{sourceName, line}) != 0;
}

void LuaDebugger::AddBreakpoint(int32_t id, const char* file, int32_t line) {
  if (!m_state) return;
  paFixedString sourceName;
  m_comms->GetHost()->ToSourceName(file, sourceName);
  LuaDebuggerTrace("LuaDebugger::AddBreakpoint(%d, \"%s\", %d)\n", id, sourceName.GetText(), line);
  // The pool holds 256: a 257th is refused and not acknowledged.
  if (m_freeBreakpoints.empty()) return;
  const int32_t slot = m_freeBreakpoints.back();
  m_freeBreakpoints.pop_back();
  Breakpoint& breakpoint = m_breakpointPool[slot];
  breakpoint = Breakpoint{1, id, InternSourceName(sourceName.GetText()), line};
  m_breakpoints.push_back(slot);
  // A second breakpoint at the same place takes over the map entry.
  m_breakpointMap[SourceLine{breakpoint.sourceName, line}] = slot;
  m_comms->BeginMessage(ELuaDebuggerMessage::BreakpointAdded);
  m_comms->WriteInt32(id);
  m_comms->WriteInt32(1);
  m_comms->EndMessage();
  m_comms->Flush();
}

void LuaDebugger::RemoveBreakpoint(int32_t id) {
  for (size_t i = 0; i < m_breakpoints.size(); ++i) {
    const int32_t slot = m_breakpoints[i];
    const Breakpoint& breakpoint = m_breakpointPool[slot];
    if (breakpoint.id != id) continue;
    LuaDebuggerTrace("LuaDebugger::RemoveBreakpoint(%d, \"%s\", %d)\n", id, breakpoint.sourceName, breakpoint.line);
    m_breakpointMap.erase(SourceLine{breakpoint.sourceName, breakpoint.line});
    m_breakpoints.erase(m_breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
    m_freeBreakpoints.push_back(slot);
    break;
  }
  // Acknowledged whether or not a breakpoint had the id.
  m_comms->BeginMessage(ELuaDebuggerMessage::BreakpointRemoved);
  m_comms->WriteInt32(id);
  m_comms->EndMessage();
  m_comms->Flush();
}

void LuaDebugger::ClearBreakpoints() {
  LuaDebuggerTrace("LuaDebugger::ClearBreakpoints()\n");
  m_breakpointMap.clear();
  for (const int32_t slot : m_breakpoints) m_freeBreakpoints.push_back(slot);
  m_breakpoints.clear();
}

void LuaDebugger::IgnoreError(const char* file, int32_t line) {
  if (!m_state) return;
  paFixedString sourceName;
  m_comms->GetHost()->ToSourceName(file, sourceName);
  LuaDebuggerTrace("LuaDebugger::IgnoreError(\"%s\", %d)\n", sourceName.GetText(), line);
  const IgnoredError record{InternSourceName(sourceName.GetText()), line};
  m_ignoredErrors.push_back(record);
  m_ignoredErrorMap[SourceLine{record.sourceName, line}] = static_cast<int32_t>(m_ignoredErrors.size() - 1);
}

void LuaDebugger::ClearIgnoredErrors() {
  LuaDebuggerTrace("LuaDebugger::ClearIgnoredErrors()\n");
  m_ignoredErrorMap.clear();
  m_ignoredErrors.clear();
}
