#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/luabind/dataconfig/lua_data_config.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

// A fresh Lua state with the vectors and the data configuration classes, and
// an empty registry for every test. Types are declared the way the design
// modules declare them: Declare runs a chunk returning a module table and
// loads it with paDataConfigRegistry::LoadModule through a registry
// reference.
class DataConfigTest : public LuaTest {
 protected:
  void SetUp() override {
    paDataConfigRegistry::Get().Reset();
    LuaTest::SetUp();
  }
  void TearDown() override {
    paDataConfigRegistry::Get().Reset();
    LuaTest::TearDown();
  }
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterVec2);
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paLua::RegisterVec4AndMatrix);
    RunRegistrar(paLua::RegisterDataConfigBase);
    RunRegistrar(paLua::RegisterDataConfigMaps);
  }

  // Loads the module the chunk returns; "" on success, else the Lua error.
  std::string Declare(const std::string& chunk) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return "chunk: " + error;
    }
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, [](lua_State* state) -> int {
      paDataConfigRegistry::Get().LoadModule(state, static_cast<int32_t>(lua_tointeger(state, 1)));
      return 0;
    });
    lua_pushinteger(L, reference);
    std::string error;
    if (lua_pcall(L, 1, 0, 0) != 0) error = lua_tostring(L, -1);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    lua_settop(L, top);
    return error;
  }

  // Declares the types or fails the test.
  void MustDeclare(const std::string& chunk) { ASSERT_EQ(Declare(chunk), "") << chunk; }

  static paDataConfigMapOption* Option(const char* type, const char* name) {
    paDataConfigMap* map = paDataConfigRegistry::Get().FindType(type);
    return map ? map->FindOption(name) : nullptr;
  }

  // Sets global `global` to a reference to the record.
  void Bind(const char* global, paDataConfigBase& record) {
    SetGlobalObject(global, *paLua::GetDataConfigBaseRecord(), &record);
  }
};
