// Thread records (from the scripts' "ThreadTable"), `Threads`, call stacks
// and `CallStack`.
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

double NumberField(lua_State* state, int table, const char* name, double fallback) {
  lua_getfield(state, table, name);
  const double value = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : fallback;
  lua_pop(state, 1);
  return value;
}

int32_t IntegerField(lua_State* state, int table, const char* name) {
  const double value = NumberField(state, table, name, -1);
  // Truncated; values beyond int32 are clamped rather than overflowing.
  if (!(value > -2147483648.0)) return value != value ? -1 : INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

// Arguments: the thread table's entry, the record to fill, the debugger.
int LuaDebugger::ReadThreadEntry(lua_State* L) {
  auto* fresh = static_cast<ThreadRecord*>(lua_touserdata(L, 2));
  auto* debugger = static_cast<LuaDebugger*>(lua_touserdata(L, 3));
  lua_getfield(L, 1, "name");
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    size_t length = 0;
    const char* name = lua_tolstring(L, -1, &length);
    fresh->name.assign(name, length);
  }
  lua_pop(L, 1);
  fresh->threadId = IntegerField(L, 1, "threadid");
  fresh->state = IntegerField(L, 1, "state");
  fresh->peakTime = NumberField(L, 1, "peak_time", -1);
  fresh->averageTime = NumberField(L, 1, "average_time", -1);
  lua_getfield(L, 1, "parent");
  fresh->parent = debugger->Describe(L, -1);
  return 0;
}

void LuaDebugger::UpdateThreads() {
  for (auto it = m_threads.begin(); it != m_threads.end();) {
    if (!it->second.present) {
      it = m_threads.erase(it);
      continue;
    }
    it->second.present = false;
    it->second.changed = false;
    ++it;
  }
  if (!m_state) return;
  lua_State* L = m_state;
  lua_checkstack(L, 10);
  const int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "ThreadTable");
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  const int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table)) {
    if (lua_type(L, -2) != LUA_TTHREAD) {
      lua_pop(L, 1);
      continue;
    }
    const int entry = lua_gettop(L);
    lua_State* thread = lua_tothread(L, -2);
    ThreadRecord fresh;
    fresh.thread = Describe(L, -2);
    fresh.stackSize = lua_gettop(thread);
    fresh.stackSizeOther = 0;
    lua_Debug record;
    if (lua_getstack(thread, 0, &record) && lua_checkstack(thread, 2) && lua_getinfo(thread, "fnSl", &record)) {
      char text[kDescriptionBytes];
      m_comms->GetHost()->DescribeFunction(thread, -1, &record, text, sizeof(text));
      lua_pop(thread, 1);
      fresh.function = text;
    }
    if (lua_istable(L, entry) || lua_isuserdata(L, entry)) {
      // Reading fields may run the entry's metamethods: protected, so that a
      // failing one leaves the defaults instead of escaping the poll.
      lua_pushcfunction(L, &ReadThreadEntry);
      lua_pushvalue(L, entry);
      lua_pushlightuserdata(L, &fresh);
      lua_pushlightuserdata(L, this);
      if (lua_pcall(L, 3, 0, 0) != 0) lua_pop(L, 1);
    }
    lua_settop(L, entry - 1);  // the key stays for lua_next

    auto found = m_threads.find(fresh.thread.payload);
    if (found == m_threads.end()) {
      fresh.changed = true;
      fresh.present = true;
      m_threads.emplace(fresh.thread.payload, std::move(fresh));
      continue;
    }
    ThreadRecord& kept = found->second;
    kept.present = true;
    if (kept.parent.type != fresh.parent.type || kept.parent.payload != fresh.parent.payload ||
        kept.function != fresh.function || kept.state != fresh.state || kept.stackSize != fresh.stackSize ||
        kept.stackSizeOther != fresh.stackSizeOther || kept.peakTime != fresh.peakTime ||
        kept.averageTime != fresh.averageTime) {
      kept.parent = fresh.parent;
      kept.function = std::move(fresh.function);
      kept.state = fresh.state;
      kept.stackSize = fresh.stackSize;
      kept.stackSizeOther = fresh.stackSizeOther;
      kept.peakTime = fresh.peakTime;
      kept.averageTime = fresh.averageTime;
      kept.changed = true;
    }
  }
  lua_settop(L, top);
}

void LuaDebugger::SendThreads() {
  int32_t count = 0;
  for (const auto& [id, record] : m_threads) count += (record.changed || !record.present) ? 1 : 0;
  m_comms->BeginMessage(ELuaDebuggerMessage::Threads);
  m_comms->WriteInt32(count);
  for (const auto& [id, record] : m_threads) {
    if (!record.changed && record.present) continue;
    m_comms->WriteId64(record.thread.payload);
    m_comms->WriteId64(record.parent.payload);
    m_comms->WriteString(record.name.c_str(), static_cast<int32_t>(record.name.size()));
    m_comms->WriteInt32(record.threadId);
    m_comms->WriteString(record.function.c_str(), static_cast<int32_t>(record.function.size()));
    m_comms->WriteInt32(record.state);
    m_comms->WriteInt16(static_cast<int16_t>(record.stackSize));
    m_comms->WriteInt16(0);
    m_comms->WriteDouble(record.peakTime);
    m_comms->WriteDouble(record.averageTime);
    m_comms->WriteInt16(record.changed ? 1 : 0);
    m_comms->WriteInt16(record.present ? 1 : 0);
  }
  m_comms->EndMessage();
}

int32_t LuaDebugger::BuildCallStack(lua_State* state, std::vector<Frame>& frames) {
  frames.clear();
  int32_t current = -1;
  lua_Debug record;
  for (int32_t level = 0; level < kMaxCallStackFrames && lua_getstack(state, level, &record); ++level) {
    Frame frame;
    frame.level = level;
    if (lua_checkstack(state, 2) && lua_getinfo(state, "fnSl", &record)) {
      char text[kDescriptionBytes];
      m_comms->GetHost()->DescribeFunction(state, -1, &record, text, sizeof(text));
      lua_pop(state, 1);
      frame.function = text;
      if (record.source) frame.source = record.source;
      frame.line = record.currentline;
      if (current < 0 && record.what && strcmp(record.what, "C") != 0) current = level;
    }
    frames.push_back(std::move(frame));
  }
  return current < 0 ? 0 : current;
}

void LuaDebugger::RetrieveThreads() {
  UpdateThreads();
  SendThreads();
  m_comms->Flush();
}
