#include "engine/luabind/lua_binding_list.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/fatal_error.h"

namespace {

constinit paLuaRegistrar s_registrars[paLuaBindingList::kCapacity] = {};
constinit uint8_t s_registrarRan[paLuaBindingList::kCapacity] = {};
constinit int32_t s_registrarCount = 0;
// The namespace table's stack index while RunAll runs, so that a registrar
// that runs its base's entry first hands it the same table.
int s_namespaceIndex = 0;

}  // namespace

int32_t paLuaBindingList::Add(paLuaRegistrar registrar) {
  if (s_registrarCount >= kCapacity) paFatalStop();
  s_registrars[s_registrarCount] = registrar;
  s_registrarRan[s_registrarCount] = 0;
  return s_registrarCount++;
}

void paLuaBindingList::RunEntry(lua_State* state, int32_t index) {
  if (index < 0 || index >= s_registrarCount) paFatalStop();
  if (s_registrarRan[index]) return;
  s_registrarRan[index] = 1;
  const int top = lua_gettop(state);
  if (s_namespaceIndex > 0 && s_namespaceIndex <= top) {
    lua_pushvalue(state, s_namespaceIndex);
  } else {
    lua_pushvalue(state, LUA_GLOBALSINDEX);
  }
  s_registrars[index](state);
  lua_settop(state, top);
}

void paLuaBindingList::RunAll(lua_State* state) {
  if (!lua_istable(state, -1)) lua_pushvalue(state, LUA_GLOBALSINDEX);
  // A registrar's Lua error unwinds through here; the guard puts the saved
  // index back on the way out.
  struct NamespaceScope {
    int saved;
    explicit NamespaceScope(int index) : saved(s_namespaceIndex) { s_namespaceIndex = index; }
    ~NamespaceScope() { s_namespaceIndex = saved; }
  } scope(lua_gettop(state));
  for (int32_t i = 0; i < s_registrarCount; ++i) RunEntry(state, i);
}

int32_t paLuaBindingList::GetCount() { return s_registrarCount; }

bool paLuaBindingList::HasRun(int32_t index) {
  return index >= 0 && index < s_registrarCount && s_registrarRan[index] != 0;
}

void paLuaBindingList::ResetRunFlags() { memset(s_registrarRan, 0, sizeof(s_registrarRan)); }
