#include "engine/app/engine_lua_runtime.h"

#include <cstdio>
#include <lua.hpp>
#include <memory>

#include "engine/core/runtime/switch_lookup.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_memory_tracer.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_script_loader.h"

namespace {

constexpr const char* kBaseDirSwitch = "basedir";
constexpr const char* kLuaMemPackSwitch = "luamempack";
constexpr const char* kUseLocalLuaSwitch = "uselocallua";
constexpr const char* kRemoteScriptsSwitch = "remotescripts";

// The set-up's three registry tables: the first for the id pools, the
// second unused, the third the bound-class lookup's (the generated pair
// classes, which take it over or replace it on first use).
void CreateSetUpTables(lua_State* state) {
  lua_newtable(state);
  (void)luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  (void)luaL_ref(state, LUA_REGISTRYINDEX);
  lua_newtable(state);
  paLua::g_pairClassRegistryRef = luaL_ref(state, LUA_REGISTRYINDEX);
}

// Takes kRegistryWarmUp references and as many named fields, then gives them
// all back, newest first: the registry keeps the size it grew to, so the
// scripts' references and fields never make it grow again during start-up.
void WarmUpRegistry(lua_State* state) {
  constexpr int32_t kCount = paEngineLuaRuntime::kRegistryWarmUp;
  auto references = std::make_unique<int32_t[]>(kCount);
  char name[16];
  for (int32_t i = 0; i < kCount; ++i) {
    lua_pushinteger(state, i);
    references[i] = luaL_ref(state, LUA_REGISTRYINDEX);
    snprintf(name, sizeof(name), "%d", i);
    lua_pushinteger(state, i);
    lua_setfield(state, LUA_REGISTRYINDEX, name);
  }
  for (int32_t i = kCount - 1; i >= 0; --i) {
    snprintf(name, sizeof(name), "%d", i);
    lua_pushnil(state);
    lua_setfield(state, LUA_REGISTRYINDEX, name);
    luaL_unref(state, LUA_REGISTRYINDEX, references[i]);
  }
}

}  // namespace

paEngineLuaRuntime::paEngineLuaRuntime() = default;

paEngineLuaRuntime::~paEngineLuaRuntime() { Close(); }

lua_State* paEngineLuaRuntime::GetState() const { return m_host ? m_host->GetState() : nullptr; }

paLuaScriptHost* paEngineLuaRuntime::Create(const paSwitchLookup& switches, bool packsUsed, paHeap* luaHeap,
                                            CFileSystem* fileSystem, CFileSystem* syncFileSystem,
                                            paLuaErrorHandler* errorHandler) {
  if (m_host) return nullptr;  // one runtime at a time
  const bool luaMemPack = switches.FindArg(kLuaMemPackSwitch) != nullptr;
  const bool scriptsFromPack =
      paLuaScriptLoader::ScriptsComeFromPack(luaMemPack, packsUsed, switches.FindArg(kUseLocalLuaSwitch) != nullptr);
  const bool remoteScripts = switches.FindArg(kRemoteScriptsSwitch) != nullptr && !luaMemPack;
  CFileSystem* scriptFiles = remoteScripts ? syncFileSystem : fileSystem;

  auto* loader = new paLuaScriptLoader;
  // A base folder too long for a path leaves the scripts' roots out: their
  // modules are then not found, which the registration reports.
  if (!loader->AddStandardRoots(scriptFiles, fileSystem, switches.FindArg(kBaseDirSwitch), scriptsFromPack)) {
    fprintf(stderr, "Lua: the scripts folder below \"%s\" does not fit a path\n",
            switches.FindArg(kBaseDirSwitch));
  }

  auto* host = new paLuaScriptHost(errorHandler);
  if (!host->Initialise(luaHeap, loader)) {
    delete host;
    delete loader;
    return nullptr;
  }
  lua_State* state = host->GetState();
  CreateSetUpTables(state);
  m_loader = loader;
  m_host = host;
  WarmUpRegistry(state);
  return host;
}

int paEngineLuaRuntime::PushNewScriptEnvironment() {
  lua_State* state = GetState();
  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushvalue(state, LUA_GLOBALSINDEX);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  lua_pushvalue(state, -1);
  m_environments.PushBackOrStop(luaL_ref(state, LUA_REGISTRYINDEX));
  return lua_gettop(state);
}

void paEngineLuaRuntime::Close(CLuaMemoryTracer* tracer, CFileSystem* tracerFiles) {
  lua_State* state = GetState();
  if (tracer && tracer->IsActive()) {
    // The profile is a developer's aid: a failed write loses only it.
    if (tracerFiles && !tracer->Dump(tracerFiles)) fprintf(stderr, "Lua: the memory profile was not written\n");
    tracer->Remove(state);
  }
  if (state) {
    for (int32_t i = 0; i < m_environments.GetCount(); ++i) luaL_unref(state, LUA_REGISTRYINDEX, m_environments[i]);
  }
  m_environments.Clear();
  if (m_host) {
    paLua::ClearClassProperties(state);
    m_host->Close();
    paLua::g_pairClassRegistryRef = -1;
    delete m_host;
    m_host = nullptr;
  }
  delete m_loader;
  m_loader = nullptr;
}
