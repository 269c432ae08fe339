#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/luabind/lua_runtime.h"

// The "lua" heap, made once per test program (the heap manager holds at most
// sixteen heaps).
inline paHeap* paTestLuaHeap() {
  static paHeap* heap = paHeapManager::Get().CreateHeap("lua", 0);
  return heap;
}

// Records what the error policy hands to the owner and answers Ask as told.
class paTestErrorHandler : public paLuaErrorHandler {
 public:
  // Also on standard error, where death tests can see it.
  void Report(const char* text) override {
    fprintf(stderr, "report: %s\n", text);
    reports.emplace_back(text);
  }
  bool Ask(const char* question) override {
    questions.emplace_back(question);
    return answer;
  }

  std::vector<std::string> reports;
  std::vector<std::string> questions;
  bool answer = false;
};

// Modules held as source text. Chunk names follow the scripts' form: "@" and
// the module path with "\" separators and ".lua".
class paTestModuleSource : public paLuaModuleSource {
 public:
  int32_t LoadPackage(lua_State* state, const char* moduleName, bool quiet) override {
    ++loads;
    const auto found = modules.find(moduleName);
    if (found == modules.end()) {
      if (quiet) return 0;
      lua_pushnil(state);
      lua_pushfstring(state, "Could not open package %s", moduleName);
      return 2;
    }
    std::string chunkName = "@" + found->first;
    for (char& c : chunkName) {
      if (c == '.') c = '\\';
    }
    chunkName += ".lua";
    if (luaL_loadbuffer(state, found->second.data(), found->second.size(), chunkName.c_str()) != 0) {
      lua_pushnil(state);
      lua_insert(state, -2);
      return 2;
    }
    return 1;
  }

  bool ReadFile(lua_State* state, const char* fileName) override {
    const auto found = files.find(fileName);
    if (found == files.end()) {
      lua_pushnil(state);
      lua_pushfstring(state, "Could not read file %s", fileName);
      return false;
    }
    lua_pushlstring(state, found->second.data(), found->second.size());
    return true;
  }

  paString ResolvePath(const char* moduleName) override { return paString::FromCString(moduleName); }

  std::map<std::string, std::string> modules;
  std::map<std::string, std::string> files;
  int loads = 0;
};

// A fresh host and state for every test, closed afterwards.
class paLuaRuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Initialise(paTestLuaHeap(), &modules));
    L = host.GetState();
  }
  void TearDown() override { host.Close(); }

  // Runs a chunk; on failure answers the error text.
  std::string Run(const char* chunk) {
    if (luaL_loadstring(L, chunk) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "compile: " + error;
    }
    paLuaErrorText error;
    if (!paLua::ProtectedCall(L, 0, 0, error)) return error.c_str();
    return "";
  }

  // Runs a chunk that must succeed and returns its one result as a string
  // (tostring).
  std::string Eval(const char* expression) {
    std::string chunk = std::string("return tostring(") + expression + ")";
    EXPECT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << chunk;
    paLuaErrorText error;
    if (!paLua::ProtectedCall(L, 0, 1, error)) {
      ADD_FAILURE() << expression << ": " << error.c_str();
      return "<error>";
    }
    std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
    lua_pop(L, 1);
    return result;
  }

  paTestErrorHandler handler;
  paTestModuleSource modules;
  paLuaScriptHost host{&handler};
  lua_State* L = nullptr;
};
