// Stopping on errors that no message handler sees. Stock LuaJIT never tells
// a hook about them, so while attached the debugger puts its own versions of
// the scripts' global "pcall", "coroutine.create" and "coroutine.wrap" in
// place: each runs the call under LuaDebugger::UnhandledErrorHandler, which
// announces the error where it is raised, before the stack unwinds, and
// gives the error value back unchanged, so that scripts see the results of
// the originals. The wrappers are Lua functions that reach xpcall through
// tail calls: no frame of theirs is left under the script's frames, and a
// yield inside a protected call works as before.
//
// Errors with no protected call at all end in the runtime's panic function;
// the engine's own protected calls have a message handler of their own. The
// debugger leaves both alone.
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger.h"

namespace {

// Arguments: the handler, then the originals; results: the three wrappers.
// A coroutine's body runs under the handler and re-raises the error value
// (at level 0: no position is added) so that "resume" and the function made
// by "wrap" answer as the originals do.
constexpr const char kWrapperCode[] =
    "local handler, xpcall, pcall, select, type, error, create, wrap, resume = ...\n"
    "local function call(f, ...) return xpcall(f, handler, ...) end\n"
    "local function protected(...)\n"
    "  if select('#', ...) == 0 then return pcall() end\n"
    "  return call(...)\n"
    "end\n"
    "local function passOn(ok, ...)\n"
    "  if ok then return ... end\n"
    "  error((...), 0)\n"
    "end\n"
    "local function body(f)\n"
    "  return function(...) return passOn(xpcall(f, handler, ...)) end\n"
    "end\n"
    "local function createCoroutine(f)\n"
    "  if type(f) ~= 'function' then return create(f) end\n"
    "  return create(body(f))\n"
    "end\n"
    "local function wrapCoroutine(f)\n"
    "  if type(f) ~= 'function' then return wrap(f) end\n"
    "  local co = create(body(f))\n"
    "  return function(...) return passOn(resume(co, ...)) end\n"
    "end\n"
    "return protected, createCoroutine, wrapCoroutine\n";

struct Replaced {
  const char* table;  // null: a global
  const char* name;
  const char* originalKey;
  const char* wrapperKey;
};
constexpr Replaced kReplaced[] = {
    {nullptr, "pcall", "OriginalPcall", "Pcall"},
    {"coroutine", "create", "OriginalCoroutineCreate", "CoroutineCreate"},
    {"coroutine", "wrap", "OriginalCoroutineWrap", "CoroutineWrap"},
};

// Pushes the table that holds the replaced function (the globals or
// "coroutine"); false, with nothing pushed, when there is none.
bool PushOwner(lua_State* L, const Replaced& replaced) {
  if (!replaced.table) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    return true;
  }
  lua_getfield(L, LUA_GLOBALSINDEX, replaced.table);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

void PushGlobal(lua_State* L, const char* table, const char* name) {
  if (!table) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    return;
  }
  lua_getfield(L, LUA_GLOBALSINDEX, table);
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
  } else {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
}

}  // namespace

const char LuaDebugger::kWrapperChunkName[] = "=[debugger error wrappers]";

void LuaDebugger::InstallErrorWrappers() {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  lua_checkstack(L, 16);
  PushRegistryTable(L);
  const int registry = lua_gettop(L);
  // Without the base library there is nothing to wrap (and nothing to wrap with).
  const char* const needed[][2] = {{nullptr, "xpcall"}, {nullptr, "pcall"},     {nullptr, "select"},
                                   {nullptr, "type"},   {nullptr, "error"},     {"coroutine", "create"},
                                   {"coroutine", "wrap"}, {"coroutine", "resume"}};
  if (luaL_loadbuffer(L, kWrapperCode, sizeof(kWrapperCode) - 1, kWrapperChunkName) != 0) {
    lua_settop(L, top);
    return;
  }
  lua_pushcfunction(L, &LuaDebugger::UnhandledErrorHandler);
  for (const auto& name : needed) {
    PushGlobal(L, name[0], name[1]);
    if (!lua_isfunction(L, -1)) {
      lua_settop(L, top);
      return;
    }
  }
  if (lua_pcall(L, 9, 3, 0) != 0) {
    lua_settop(L, top);
    return;
  }
  const int firstWrapper = registry + 1;
  for (int i = 0; i < 3; ++i) {
    const Replaced& replaced = kReplaced[i];
    if (!PushOwner(L, replaced)) continue;
    lua_getfield(L, -1, replaced.name);
    lua_setfield(L, registry, replaced.originalKey);
    lua_pushvalue(L, firstWrapper + i);
    lua_setfield(L, registry, replaced.wrapperKey);
    lua_pushvalue(L, firstWrapper + i);
    lua_setfield(L, -2, replaced.name);
    lua_pop(L, 1);
  }
  lua_settop(L, top);
}

void LuaDebugger::RemoveErrorWrappers() {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  lua_checkstack(L, 8);
  PushRegistryTable(L);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  const int registry = lua_gettop(L);
  for (const Replaced& replaced : kReplaced) {
    lua_getfield(L, registry, replaced.wrapperKey);
    const bool installed = !lua_isnil(L, -1);
    if (installed && PushOwner(L, replaced)) {
      // A script that put its own function there since keeps it.
      lua_getfield(L, -1, replaced.name);
      if (lua_rawequal(L, -1, -3)) {
        lua_getfield(L, registry, replaced.originalKey);
        lua_setfield(L, -3, replaced.name);
      }
    }
    lua_settop(L, registry);
  }
  lua_settop(L, top);
}

bool LuaDebugger::IsWrapperSource(const char* sourceName) {
  return sourceName && strcmp(sourceName, kWrapperChunkName) == 0;
}
