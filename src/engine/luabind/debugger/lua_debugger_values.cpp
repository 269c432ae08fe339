// The value id table: every value that is not nil, a boolean or a number is
// named by an id from 1 upwards, kept in two weak tables of the registry
// ("LuaDebuggerValueCache": value -> id, keys weak; "LuaDebuggerIDCache":
// id -> value, values weak). Nothing else holds the values: a collected value
// drops out of both, so an id read back from the client finds either the
// live value it named or nothing, never freed memory.
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/lua_debugger_trace.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

std::string Format(const char* format, const void* pointer) {
  char text[64];
  snprintf(text, sizeof(text), format, pointer);
  return text;
}

// The description of a thread's outermost frame, empty without frames.
std::string DescribeOutermostFrame(lua_State* thread, paTildeHost* host) {
  lua_Debug record;
  int level = 0;
  while (lua_getstack(thread, level + 1, &record)) ++level;
  if (!lua_getstack(thread, level, &record)) return {};
  if (!lua_checkstack(thread, 2) || !lua_getinfo(thread, "fnSl", &record)) return {};
  char text[LuaDebugger::kDescriptionBytes];
  host->DescribeFunction(thread, -1, &record, text, sizeof(text));
  lua_pop(thread, 1);
  return text;
}

}  // namespace

LuaDebuggerValue LuaDebugger::Describe(lua_State* state, int index) {
  LuaDebuggerValue value;
  const int type = lua_type(state, index);
  value.type = type;
  switch (type) {
    case LUA_TNIL:
    case LUA_TNONE:
      value.type = LUA_TNIL;
      return value;
    case LUA_TBOOLEAN:
      value.payload = lua_toboolean(state, index) ? 1 : 0;
      return value;
    case LUA_TNUMBER: {
      const double number = lua_tonumber(state, index);
      memcpy(&value.payload, &number, sizeof(number));
      return value;
    }
    default:
      break;
  }
  if (!m_state) return value;  // detached: no id table
  index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
  lua_checkstack(state, 6);
  PushRegistryTable(state);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return value;
  }
  lua_getfield(state, -1, "LuaDebuggerValueCache");
  lua_pushvalue(state, index);
  lua_rawget(state, -2);
  if (lua_islightuserdata(state, -1)) {
    value.payload = reinterpret_cast<uintptr_t>(lua_touserdata(state, -1));
    lua_pop(state, 3);
    return value;
  }
  lua_pop(state, 1);
  const uint64_t id = m_nextValueId++;
  value.payload = id;
  lua_pushvalue(state, index);
  lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  lua_rawset(state, -3);
  lua_pop(state, 1);
  lua_getfield(state, -1, "LuaDebuggerIDCache");
  lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  lua_pushvalue(state, index);
  lua_rawset(state, -3);
  lua_pop(state, 2);
  // The text crosses once per id, before any message that uses the id.
  const std::string text = ToString(state, index);
  m_comms->BeginMessage(ELuaDebuggerMessage::ValueInfo);
  m_comms->WriteInt32(type);
  m_comms->WriteId64(id);
  m_comms->WriteString(text.c_str(), static_cast<int32_t>(text.size()));
  m_comms->EndMessage();
  m_comms->Flush();
  return value;
}

std::string LuaDebugger::ToString(lua_State* state, int index) {
  index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
  lua_checkstack(state, 6);
  const int top = lua_gettop(state);
  if (lua_getmetatable(state, index)) {
    lua_pushliteral(state, "__towatch");
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1)) {
      lua_pushvalue(state, index);
      std::string text;
      if (lua_pcall(state, 1, 1, 0) != 0) {
        const char* message = lua_tostring(state, -1);
        text = message ? message : "ERROR in LuaDebugger::ToString";
      } else if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* result = lua_tolstring(state, -1, &length);
        text.assign(result, length);
      } else {
        text = "ERROR in LuaDebugger::ToString";
      }
      lua_settop(state, top);
      return text;
    }
    lua_settop(state, top);
  }
  switch (lua_type(state, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return "nil";
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) ? "true" : "false";
    case LUA_TLIGHTUSERDATA:
      return Format("LIGHTUSERDATA %p", lua_touserdata(state, index));
    case LUA_TNUMBER:
    case LUA_TSTRING: {
      lua_pushvalue(state, index);  // converting a copy leaves the number a number
      size_t length = 0;
      const char* text = lua_tolstring(state, -1, &length);
      std::string result(text, length);
      lua_pop(state, 1);
      return result;
    }
    case LUA_TTABLE:
      return Format("TABLE %p", lua_topointer(state, index));
    case LUA_TFUNCTION: {
      lua_Debug record;
      lua_pushvalue(state, index);
      if (!lua_getinfo(state, ">Snl", &record)) return "Could not get function info";
      char text[kDescriptionBytes];
      m_comms->GetHost()->DescribeFunction(state, index, &record, text, sizeof(text));
      return text;
    }
    case LUA_TUSERDATA:
      return Format("USERDATA %p", lua_touserdata(state, index));
    case LUA_TTHREAD: {
      lua_State* thread = lua_tothread(state, index);
      std::string name;
      bool named = false;
      lua_getfield(state, LUA_REGISTRYINDEX, "ThreadTable");
      if (lua_istable(state, -1)) {
        lua_pushvalue(state, index);
        lua_rawget(state, -2);
        if (lua_istable(state, -1) || lua_isuserdata(state, -1)) {
          lua_getfield(state, -1, "name");
          if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
            size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            name.assign(text, length);
            named = true;
          }
        }
      }
      lua_settop(state, top);
      if (!named && thread) name = DescribeOutermostFrame(thread, m_comms->GetHost());
      return "THREAD " + name;
    }
    default:
      return "ERROR";
  }
}

lua_State* LuaDebugger::FindAndPushThread(uint64_t id) {
  // The id comes from the client: one never given out names nothing (and
  // would not even make a light userdata key of the id table).
  if (!m_state || id == 0 || id >= m_nextValueId) return nullptr;
  lua_State* L = m_state;
  lua_checkstack(L, 4);
  PushRegistryTable(L);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return nullptr;
  }
  lua_getfield(L, -1, "LuaDebuggerIDCache");
  lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  lua_rawget(L, -2);
  // A collected thread reads as nil here.
  if (lua_type(L, -1) != LUA_TTHREAD) {
    lua_pop(L, 3);
    return nullptr;
  }
  lua_State* thread = lua_tothread(L, -1);
  lua_replace(L, -3);
  lua_pop(L, 1);
  return thread;
}
