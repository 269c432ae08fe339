#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_runtime.h"

// A fresh script host per test, with helpers to register small test classes
// and run Lua chunks against them.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.Initialise(nullptr, nullptr));
    L = m_host.GetState();
    paLua::RegisterBindingFunctions(L, LUA_GLOBALSINDEX);
  }
  void TearDown() override { m_host.Close(); }

  // Runs a chunk; answers "" on success, else the error text.
  std::string Run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no text)";
    }
    lua_settop(L, top);
    return error;
  }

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

  void SetGlobalObject(const char* global, paLuaClassRecord& record, void* object) {
    paLua::PushObject(L, &record, object);
    lua_setglobal(L, global);
  }

  void FullGc() { m_host.FullGc(); }

  paLuaScriptHost m_host{nullptr};
  lua_State* L = nullptr;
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
