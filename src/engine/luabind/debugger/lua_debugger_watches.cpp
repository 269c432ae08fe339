// Evaluation in the frame of a chosen thread (watches, console snippets,
// autocomplete expressions). The text is compiled on the main state and given
// a frame environment: names resolve to the frame's upvalues, then its
// locals, then the function's environment; assignments go the same way.
// Evaluated text runs protected; its errors become texts for the client.
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/lua_debugger_trace.h"
#include "engine/luabind/debugger/tilde_host.h"
#include "engine/luabind/lua_runtime.h"

namespace {

// The message handler under an evaluated chunk; upvalue 1: with traceback.
int EvaluationErrorHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) message = lua_typename(L, lua_type(L, 1));
  lua_pushfstring(L, "<<evaluation error: %s>>", message);
  if (lua_toboolean(L, lua_upvalueindex(1))) {
    lua_pushliteral(L, "\n");
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "traceback");
      lua_remove(L, -2);
      if (lua_pcall(L, 0, 1, 0) != 0 || !lua_isstring(L, -1)) {
        lua_pop(L, 1);
        lua_pushliteral(L, "");
      }
    } else {
      lua_pop(L, 1);
      lua_pushliteral(L, "");
    }
    lua_concat(L, 3);
  }
  return 1;
}

// The frame an environment means: its metatable's fields. Pushes nothing.
struct FrameContext {
  lua_State* thread = nullptr;
  int32_t level = 0;
  bool current = false;  // the environment's chunk is the one being evaluated
};

FrameContext ReadFrameContext(lua_State* L, const void* evaluatedChunk) {
  FrameContext context;
  if (!lua_getmetatable(L, 1)) return context;
  lua_getfield(L, -1, "thread");
  context.thread = lua_tothread(L, -1);
  lua_getfield(L, -2, "frame");
  context.level = static_cast<int32_t>(lua_tointeger(L, -1));
  lua_getfield(L, -3, "function");
  context.current = evaluatedChunk != nullptr && lua_topointer(L, -1) == evaluatedChunk;
  lua_pop(L, 4);
  return context;
}

// Moves the value found on top of `thread` onto `L` and restores the
// thread's stack; when the thread is `L` itself the value stays as its top.
void KeepFound(lua_State* L, lua_State* thread, int threadTop) {
  if (thread != L) {
    lua_xmove(thread, L, 1);
    lua_settop(thread, threadTop);
    return;
  }
  if (lua_gettop(L) > threadTop + 1) lua_replace(L, threadTop + 1);
  lua_settop(L, threadTop + 1);
}

// Finds `name` among the upvalues (then the locals) of the frame; on
// success the value is pushed onto `L` (read) or the value at `valueIndex`
// of `L` is stored (write). The thread's stack is left as it was.
bool AccessFrameName(lua_State* L, lua_State* thread, int32_t level, const char* name, int valueIndex) {
  lua_Debug record;
  if (!lua_getstack(thread, level, &record)) return false;
  if (!lua_checkstack(thread, 4) || !lua_checkstack(L, 4)) return false;
  const int threadTop = lua_gettop(thread);
  if (lua_getinfo(thread, "uf", &record)) {
    const int function = lua_gettop(thread);
    for (int i = 1; i <= record.nups; ++i) {
      const char* upvalue = lua_getupvalue(thread, function, i);
      if (!upvalue) break;
      const bool match = strcmp(upvalue, name) == 0;
      if (match && valueIndex == 0) {
        KeepFound(L, thread, threadTop);
        return true;
      }
      lua_pop(thread, 1);
      if (match) {
        lua_pushvalue(L, valueIndex);
        if (thread != L) lua_xmove(L, thread, 1);
        lua_setupvalue(thread, function, i);
        lua_settop(thread, threadTop);
        return true;
      }
    }
    lua_settop(thread, threadTop);
  }
  for (int i = 1;; ++i) {
    const char* local = lua_getlocal(thread, &record, i);
    if (!local) break;
    const bool match = strcmp(local, name) == 0;
    if (match && valueIndex == 0) {
      KeepFound(L, thread, threadTop);
      return true;
    }
    lua_pop(thread, 1);
    if (match) {
      lua_pushvalue(L, valueIndex);
      if (thread != L) lua_xmove(L, thread, 1);
      lua_setlocal(thread, &record, i);
      lua_settop(thread, threadTop);
      return true;
    }
  }
  lua_settop(thread, threadTop);
  return false;
}

// The level to look at: the main state runs the chunk and this closure on
// top of the inspected frame. The level is the client's: one past every
// frame stays past every frame rather than wrapping.
int32_t InspectedLevel(lua_State* L, const FrameContext& context) {
  if (context.thread != L) return context.level;
  return context.level > INT32_MAX - 2 ? INT32_MAX : context.level + 2;
}

// Where a name read or written through a frame environment goes: the
// frame's locals and upvalues only for the chunk being evaluated and a
// string or number key; a frame that has gone sends it to the globals.
enum class FrameTarget { EnvironmentTable, Globals, Frame };

FrameTarget TargetOfName(lua_State* L, lua_State** thread, int32_t* level) {
  auto* debugger = static_cast<LuaDebugger*>(lua_touserdata(L, lua_upvalueindex(1)));
  const FrameContext context = ReadFrameContext(L, debugger->GetEvaluatedChunk());
  const int keyType = lua_type(L, 2);
  if (!context.current || !context.thread || (keyType != LUA_TSTRING && keyType != LUA_TNUMBER)) {
    return FrameTarget::EnvironmentTable;
  }
  *level = InspectedLevel(L, context);
  lua_Debug record;
  if (!lua_getstack(context.thread, *level, &record)) return FrameTarget::Globals;
  *thread = context.thread;
  return FrameTarget::Frame;
}

// "__index" (table, key); upvalue 1: the debugger.
int FrameLookup(lua_State* L) {
  lua_State* thread = nullptr;
  int32_t level = 0;
  switch (TargetOfName(L, &thread, &level)) {
    case FrameTarget::Globals:
      lua_pushvalue(L, 2);
      lua_gettable(L, LUA_GLOBALSINDEX);
      return 1;
    case FrameTarget::Frame: {
      lua_pushvalue(L, 2);
      const char* name = lua_tostring(L, -1);
      if (AccessFrameName(L, thread, level, name, 0)) return 1;
      lua_pop(L, 1);
      break;
    }
    case FrameTarget::EnvironmentTable:
      break;
  }
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "env");
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  return 1;
}

// "__newindex" (table, key, value); upvalue 1: the debugger.
int FrameAssign(lua_State* L) {
  lua_State* thread = nullptr;
  int32_t level = 0;
  switch (TargetOfName(L, &thread, &level)) {
    case FrameTarget::Globals:
      lua_pushvalue(L, 2);
      lua_pushvalue(L, 3);
      lua_settable(L, LUA_GLOBALSINDEX);
      return 0;
    case FrameTarget::Frame: {
      lua_pushvalue(L, 2);
      const char* name = lua_tostring(L, -1);
      if (AccessFrameName(L, thread, level, name, 3)) return 0;
      lua_pop(L, 1);
      break;
    }
    case FrameTarget::EnvironmentTable:
      break;
  }
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "env");
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_settable(L, -3);
  return 0;
}

// A full collection under the runtime's collecting flag, protected so that
// a finaliser's error cannot escape the poll.
int CollectGarbage(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

void FullCollection(lua_State* L) {
  const bool wasCollecting = paLua::IsCollecting();
  paLua::SetCollecting(true);
  lua_pushcfunction(L, &CollectGarbage);
  if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
  paLua::SetCollecting(wasCollecting);
}

bool s_collectingOutput = false;

}  // namespace

// Pushes the frame environment of (thread, level) for the chunk at `chunk`.
void LuaDebugger::PushFrameEnvironment(lua_State* L, lua_State* thread, int32_t level, int chunk) {
  lua_checkstack(L, 8);
  lua_createtable(L, 0, 2);
  lua_createtable(L, 0, 5);
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, &FrameLookup, 1);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, &FrameAssign, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushinteger(L, level);
  lua_setfield(L, -2, "frame");
  lua_pushthread(thread);
  if (thread != L) lua_xmove(thread, L, 1);
  lua_setfield(L, -2, "thread");
  lua_pushvalue(L, chunk);
  lua_setfield(L, -2, "function");
  lua_Debug record;
  bool haveEnvironment = false;
  if (lua_getstack(thread, level, &record) && lua_checkstack(thread, 2) && lua_getinfo(thread, "f", &record)) {
    lua_getfenv(thread, -1);
    lua_remove(thread, -2);
    if (thread != L) lua_xmove(thread, L, 1);
    haveEnvironment = lua_istable(L, -1);
    if (!haveEnvironment) lua_pop(L, 1);
  }
  if (!haveEnvironment) lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "env");
  lua_setmetatable(L, -2);
}

int32_t LuaDebugger::Evaluate(lua_State* thread, int32_t level, const char* chunkName, bool withTraceback) {
  lua_State* L = m_state;
  lua_checkstack(L, 12);
  const int textIndex = lua_gettop(L);
  size_t length = 0;
  const char* text = lua_tolstring(L, textIndex, &length);
  if (!text || luaL_loadbuffer(L, text, length, chunkName) != 0) {
    const char* message = lua_tostring(L, -1);
    lua_pushfstring(L, "<<compile error: %s>>", message ? message : "");
    lua_replace(L, textIndex);
    lua_settop(L, textIndex);
    return -1;
  }
  const int chunk = textIndex + 1;
  PushFrameEnvironment(L, thread, level, chunk);
  lua_setfenv(L, chunk);
  lua_pushboolean(L, withTraceback ? 1 : 0);
  lua_pushcclosure(L, &EvaluationErrorHandler, 1);
  lua_insert(L, chunk);  // the handler under the chunk
  const void* previous = m_evaluatedChunk;
  m_evaluatedChunk = lua_topointer(L, chunk + 1);
  const int status = lua_pcall(L, 0, LUA_MULTRET, chunk);
  m_evaluatedChunk = previous;
  lua_remove(L, chunk);      // the handler
  lua_remove(L, textIndex);  // the text
  if (status != 0) return -1;
  return lua_gettop(L) - textIndex + 1;
}

// Watches.

LuaDebugger::Watch* LuaDebugger::FindWatch(int32_t watchId) {
  for (auto& watch : m_watches) {
    if (watch->id == watchId) return watch.get();
  }
  return nullptr;
}

void LuaDebugger::EvaluateWatch(Watch& watch, lua_State* thread, int32_t level) {
  lua_State* L = m_state;
  lua_checkstack(L, 8);
  const int top = lua_gettop(L);
  watch.root.Sweep();
  const std::string code = "return " + watch.expression;
  lua_pushlstring(L, code.data(), code.size());
  const int32_t results = Evaluate(thread, level, "Tilde watch expression", false);
  if (results == 0) lua_pushnil(L);
  const int valueIndex = top + 1;
  lua_pushlstring(L, watch.expression.data(), watch.expression.size());
  watch.root.key = Describe(L, -1);
  lua_pop(L, 1);
  const LuaDebuggerValue value = Describe(L, valueIndex);
  if (value.type != watch.root.value.type || value.payload != watch.root.value.payload) watch.root.changed = true;
  watch.root.value = value;
  watch.root.kind = static_cast<int32_t>(ELuaDebuggerNodeKind::WatchRoot);
  watch.root.present = results >= 0;
  Expand(watch.root, L, valueIndex);
  lua_settop(L, top);
}

void LuaDebugger::UpdateWatches(lua_State* thread, int32_t level) {
  for (auto& watch : m_watches) EvaluateWatch(*watch, thread, level);
  if (!m_watches.empty()) FullCollection(m_state);
}

void LuaDebugger::SendWatches(uint64_t threadId) {
  int32_t count = 0;
  for (const auto& watch : m_watches) count += watch->root.IsSent() ? 1 : 0;
  m_comms->BeginMessage(ELuaDebuggerMessage::Watches);
  m_comms->WriteId64(threadId);
  m_comms->WriteInt32(count);
  for (const auto& watch : m_watches) {
    if (!watch->root.IsSent()) continue;
    m_comms->WriteInt32(watch->id);
    SendNode(watch->root);
  }
  m_comms->EndMessage();
}

void LuaDebugger::AddWatch(const char* expression, int32_t watchId) {
  auto watch = std::make_unique<Watch>();
  watch->expression = expression;
  watch->id = watchId;
  watch->root.key = LuaDebuggerValue{kLuaDebuggerTypeGetterFailed, 0};
  watch->root.value = LuaDebuggerValue{kLuaDebuggerTypeGetterFailed, 0};
  watch->root.kind = static_cast<int32_t>(ELuaDebuggerNodeKind::Unevaluated);
  watch->root.changed = true;
  m_watches.push_back(std::move(watch));
}

void LuaDebugger::RemoveWatch(int32_t watchId) {
  for (auto it = m_watches.begin(); it != m_watches.end(); ++it) {
    if ((*it)->id == watchId) {
      m_watches.erase(it);
      return;
    }
  }
}

void LuaDebugger::RetrieveWatches(uint64_t threadId, int32_t level) {
  if (!m_state || m_watches.empty()) return;
  const int top = lua_gettop(m_state);
  lua_State* thread = FindAndPushThread(threadId);
  if (!thread) return;
  UpdateWatches(thread, level);
  SendWatches(threadId);
  m_comms->Flush();
  lua_settop(m_state, top);
}

void LuaDebugger::UpdateWatch(int32_t watchId, uint64_t threadId, int32_t level) {
  if (!m_state || m_watches.empty()) return;
  const int top = lua_gettop(m_state);
  lua_State* thread = FindAndPushThread(threadId);
  if (!thread) return;
  if (Watch* watch = FindWatch(watchId)) EvaluateWatch(*watch, thread, level);
  FullCollection(m_state);
  SendWatches(threadId);
  m_comms->Flush();
  lua_settop(m_state, top);
}

void LuaDebugger::ExpandWatch(int32_t watchId, const LuaDebuggerValue* keyPath, int32_t count) {
  if (Watch* watch = FindWatch(watchId)) WalkPath(watch->root, keyPath, count, true);
}

void LuaDebugger::CloseWatch(int32_t watchId, const LuaDebuggerValue* keyPath, int32_t count) {
  if (Watch* watch = FindWatch(watchId)) WalkPath(watch->root, keyPath, count, false);
}

// Snippets and autocomplete.

void LuaDebugger::CollectOutput(const char* text) {
  LuaDebugger* debugger = GetCurrent();
  if (!debugger || !debugger->m_state || s_collectingOutput) return;
  s_collectingOutput = true;
  lua_State* L = debugger->m_state;
  lua_checkstack(L, 4);
  debugger->PushRegistryTable(L);
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "RunSnippetOutput");
    if (!lua_isstring(L, -1)) {
      lua_pop(L, 1);
      lua_pushliteral(L, "");
    }
    lua_pushstring(L, text);
    lua_concat(L, 2);
    lua_setfield(L, -2, "RunSnippetOutput");
  }
  lua_pop(L, 1);
  s_collectingOutput = false;
}

void LuaDebugger::RunSnippet(uint64_t threadId, int32_t level) {
  lua_State* L = m_state;
  const int top = lua_gettop(L) - 1;  // below the code
  LuaDebuggerTrace("LuaDebuggerComms::ProcessMessage_RunSnippet(); executing script...\n");
  PushRegistryTable(L);
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "RunSnippetOutput");
  lua_pop(L, 1);
  lua_State* thread = threadId == 0 ? L : FindAndPushThread(threadId);
  if (!thread) {
    m_comms->BeginMessage(ELuaDebuggerMessage::SnippetResult);
    m_comms->WriteInt32(0);
    m_comms->WriteString("");
    m_comms->WriteString("Could not find thread context");
    m_comms->EndMessage();
    m_comms->Flush();
    lua_settop(L, top);
    return;
  }
  if (threadId != 0) lua_insert(L, -2);  // the thread anchored below the code
  // The code travels with its terminating zero: the text ends there.
  size_t length = 0;
  const char* code = lua_tolstring(L, -1, &length);
  length = code ? strnlen(code, length) : 0;
  lua_pushlstring(L, code ? code : "", length);
  lua_replace(L, -2);
  code = lua_tostring(L, -1);
  if (code && length > 0 && code[0] == '=') {
    lua_pushliteral(L, "return ");
    lua_pushlstring(L, code + 1, length - 1);
    lua_concat(L, 2);
    lua_replace(L, -2);
  }
  const int resultsAt = lua_gettop(L);
  m_hookEnabled = false;
  m_comms->GetHost()->InstallPrintCapture(&LuaDebugger::CollectOutput);
  const int32_t results = Evaluate(thread, level, "Tilde console snippet", true);
  std::string resultText;
  if (results < 0) {
    size_t errorLength = 0;
    const char* error = lua_tolstring(L, resultsAt, &errorLength);
    if (error) resultText.assign(error, errorLength);
  } else {
    // Each result through the global "tostring", protected: a failing
    // "__tostring" gives its error text instead of escaping the poll.
    for (int32_t i = 0; i < results; ++i) {
      if (i > 0) resultText += ", ";
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, resultsAt + i);
      const bool converted = lua_pcall(L, 1, 1, 0) == 0;
      size_t partLength = 0;
      const char* part = lua_tolstring(L, -1, &partLength);
      if (part) resultText.append(part, partLength);
      else if (!converted) resultText += "<<error>>";
      lua_pop(L, 1);
    }
  }
  m_comms->GetHost()->RemovePrintCapture(&LuaDebugger::CollectOutput);
  m_hookEnabled = true;
  std::string output;
  PushRegistryTable(L);
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "RunSnippetOutput");
    size_t outputLength = 0;
    const char* text = lua_tolstring(L, -1, &outputLength);
    if (text) output.assign(text, outputLength);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  m_comms->BeginMessage(ELuaDebuggerMessage::SnippetResult);
  m_comms->WriteInt32(results >= 0 ? 1 : 0);
  m_comms->WriteString(output.c_str(), static_cast<int32_t>(output.size()));
  m_comms->WriteString(resultText.c_str(), static_cast<int32_t>(resultText.size()));
  m_comms->EndMessage();
  m_comms->Flush();
  if (IsInHook()) {
    SendLocals(thread, threadId, level);
    m_comms->Flush();
    if (!m_watches.empty()) {
      UpdateWatches(thread, level);
      SendWatches(threadId);
      m_comms->Flush();
    }
  }
  UpdateThreads();
  SendThreads();
  m_comms->Flush();
  lua_settop(L, top);
}

void LuaDebugger::RetrieveAutocompleteOptions(int32_t requestId, uint64_t threadId, int32_t level,
                                              const char* expression) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  LuaDebuggerTrace("LuaDebuggerComms::ProcessMessage_RetrieveAutocompleteOptions(); executing script...\n");
  const auto fail = [&](const char* text) {
    m_comms->BeginMessage(ELuaDebuggerMessage::AutocompleteOptions);
    m_comms->WriteInt32(requestId);
    m_comms->WriteInt32(-1);
    m_comms->WriteString(text);
    m_comms->EndMessage();
    m_comms->Flush();
    lua_settop(L, top);
  };
  lua_State* thread = threadId == 0 ? L : FindAndPushThread(threadId);
  if (!thread) return fail("Could not find thread context");
  lua_pushliteral(L, "return ");
  lua_pushstring(L, expression);
  lua_concat(L, 2);
  const int resultsAt = lua_gettop(L);
  m_hookEnabled = false;
  const int32_t results = Evaluate(thread, level, "Tilde console autocomplete expression", false);
  m_hookEnabled = true;
  if (results < 0) return fail(lua_tostring(L, resultsAt));
  if (results != 1 || !lua_istable(L, resultsAt)) return fail("Expression does not evaluate to a table");
  struct Entry {
    LuaDebuggerValue key;
    int32_t valueType;
  };
  std::vector<Entry> entries;
  lua_checkstack(L, 6);
  lua_pushnil(L);
  while (lua_next(L, resultsAt)) {
    const int keyType = lua_type(L, -2);
    if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) entries.push_back({Describe(L, -2), lua_type(L, -1)});
    lua_pop(L, 1);
  }
  m_comms->BeginMessage(ELuaDebuggerMessage::AutocompleteOptions);
  m_comms->WriteInt32(requestId);
  m_comms->WriteInt32(static_cast<int32_t>(entries.size()));
  for (const Entry& entry : entries) {
    m_comms->WriteValue(entry.key);
    m_comms->WriteInt32(entry.valueType);
  }
  m_comms->WriteString("");
  m_comms->EndMessage();
  m_comms->Flush();
  lua_settop(L, top);
}
