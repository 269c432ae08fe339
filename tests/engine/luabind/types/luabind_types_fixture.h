#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/luabind/binding_test_support.h"

// A fresh state per test with helpers that run small chunks.
class LuaTypesTest : public BindingTest {
 protected:
  // Runs `chunk` as the body of a function and answers tostring of its first
  // result, or "error: <text>" when it fails.
  std::string Eval(const std::string& chunk) {
    const int top = lua_gettop(L);
    std::string result;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no text)");
    } else {
      lua_getglobal(L, "tostring");
      lua_insert(L, -2);
      lua_call(L, 1, 1);
      result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return result;
  }

  // Runs a registrar with the globals as its namespace table.
  void RunRegistrar(void (*registrar)(lua_State*)) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    registrar(L);
    lua_settop(L, top);
  }
};

// Whether `text` contains `part`.
inline ::testing::AssertionResult Mentions(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" does not mention \"" << part << "\"";
}
