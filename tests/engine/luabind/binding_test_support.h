#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_test_fixture.h"

// The binder tests' fixture: LuaTest with helpers that register small test
// classes by hand.
class BindingTest : public LuaTest {
 protected:
  // Registers `record` as global `name` (below the base class table named
  // `base`, when given) with the generic "__gc" and the identity "__eq".
  void Register(paLuaClassRecord& record, const char* name, const char* base = nullptr) {
    if (base) lua_getglobal(L, base);
    lua_pushlightuserdata(L, &record);
    paLua::RegisterClass(L, name, base != nullptr);
    paLua::SetGcHandler(L, paLuaClassRecord::gc, &record);
    paLua::EnsureEqMetamethod(L);
    lua_setglobal(L, name);
    record.m_getSelf = paLuaClassRecord::getChecked;
    record.m_push = paLuaClassRecord::pushRef;
  }

  // Adds a C function to the class table of global `name`.
  void AddMethod(const char* className, const char* method, lua_CFunction function) {
    lua_getglobal(L, className);
    lua_pushstring(L, method);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
};

// Accessors of int32 and float fields.
inline int GetInt32(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<int32_t*>(field));
  return 1;
}
inline void SetInt32(lua_State* state, int index, void* field) {
  *static_cast<int32_t*>(field) = static_cast<int32_t>(luaL_checkinteger(state, index));
}
inline int GetFloat(lua_State* state, void* field) {
  lua_pushnumber(state, *static_cast<float*>(field));
  return 1;
}
inline void SetFloat(lua_State* state, int index, void* field) {
  *static_cast<float*>(field) = static_cast<float>(luaL_checknumber(state, index));
}

inline void AddProperty(paLuaClassRecord& record, const char* name, int32_t offset, paLuaPropertyGetter getter,
                        paLuaPropertySetter setter) {
  paLuaPropertyInfo* info = record.m_properties.GetOrAdd(name);
  info->m_offset = offset;
  info->m_getter = getter;
  info->m_setter = setter;
}
