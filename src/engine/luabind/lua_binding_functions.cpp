// The binding's global functions: "createClassMetatable", which makes a class
// from Lua, and the metamethods of Lua instance tables.

#include "engine/luabind/lua_binding_functions.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"

namespace {

// "createClassMetatable" (name [, base class table]).
int CreateClassMetatable(lua_State* state) {
  size_t nameLength = 0;
  const char* name = luaL_checklstring(state, 1, &nameLength);
  const bool hasBase = !lua_isnoneornil(state, 2);
  paLuaClassRecord* baseRecord = nullptr;
  if (hasBase) {
    luaL_checktype(state, 2, LUA_TTABLE);
    baseRecord = paLua::detail::GetTableRecord(state, 2);
    if (!baseRecord) return luaL_argerror(state, 2, "class table expected");
  }
  lua_settop(state, 2);

  paLuaClassRecord* record = paLua::detail::NewScriptRecord(state, name, nameLength);

  if (hasBase) {
    lua_pushvalue(state, 2);
    lua_insert(state, -2);
  }
  paLua::RegisterClass(state, record->m_name, hasBase);
  // The base's native properties, offsets unchanged.
  if (baseRecord) paLua::detail::CopyProperties(record, baseRecord, 0);
  return 1;
}

}  // namespace

void paLua::RegisterBindingFunctions(lua_State* state, int namespaceIndex) {
  Namespace(state, namespaceIndex)
      .Function("createClassMetatable", CreateClassMetatable)
      .Function("pushMetaIndexLua", detail::PushMetaIndexLua)
      .Function("pushMetaNewIndexLua", detail::PushMetaNewIndexLua);
}

namespace {

// The binding's global functions come with the rest of the binding list.
void RegisterBindingGlobals(lua_State* state) { paLua::RegisterBindingFunctions(state, lua_gettop(state)); }

paLuaBinder s_bindingGlobalsBinder(&RegisterBindingGlobals);

}  // namespace
