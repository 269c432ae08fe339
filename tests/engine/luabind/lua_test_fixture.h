#pragma once

// The one fixture of the script-binding tests: a fresh script host and Lua
// state per test, and the calls that run chunks and check what they give.
//
//   class MyTest : public LuaTest {
//    protected:
//     void RegisterBinders() override { RunRegistrar(paLua::RegisterTime); }
//   };
//   TEST_F(MyTest, Example) {
//     ASSERT_TRUE(Runs("t = Time(5)"));                 // a chunk that must succeed
//     EXPECT_EQ(Eval("t.us"), "5");                     // tostring of the first result
//     EXPECT_TRUE(Returns("return 1, 'a', nil, true", {1, "a", nullptr, true}));
//     EXPECT_EQ(Evaluate("return 2.5").Number(0), 2.5);  // typed results
//     EXPECT_TRUE(Fails("Time('x')", "number expected")); // an error mentioning a text
//     ExpectTexts({{"t.us + 1", "6"}, {"return t.us * 2", "10"}});
//     ExpectErrors({{"Time()", "number expected"}});
//   }
//
// Chunks run through paLua::ProtectedCall, the host's own path, so an error
// text is what the host would report (message, then the rewritten stack
// traceback). Eval, Evaluate and the tables take an expression or a chunk:
// "return " + text is tried first, as an interactive Lua prompt does.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/luabind/lua_binding_functions.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object.h"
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

// One Lua value as a test reads it: its type, and its number, boolean or
// string; other types keep their tostring text. Built from C++ values it is
// an expectation: a number (integers too), a string, a boolean or nil
// (nullptr).
struct LuaValue {
  int type = LUA_TNIL;
  double number = 0.0;
  bool boolean = false;
  std::string text;

  LuaValue() = default;
  LuaValue(std::nullptr_t) {}
  LuaValue(bool value) : type(LUA_TBOOLEAN), boolean(value) {}
  LuaValue(int value) : type(LUA_TNUMBER), number(value) {}
  LuaValue(int64_t value) : type(LUA_TNUMBER), number(static_cast<double>(value)) {}
  LuaValue(double value) : type(LUA_TNUMBER), number(value) {}
  LuaValue(const char* value) : type(LUA_TSTRING), text(value) {}
  LuaValue(const std::string& value) : type(LUA_TSTRING), text(value) {}

  // Numbers compare exactly (NaN equals NaN here); strings by their bytes;
  // other types by type and tostring text.
  bool operator==(const LuaValue& other) const {
    if (type != other.type) return false;
    switch (type) {
      case LUA_TNIL:
        return true;
      case LUA_TBOOLEAN:
        return boolean == other.boolean;
      case LUA_TNUMBER:
        return number == other.number || (number != number && other.number != other.number);
      default:
        return text == other.text;
    }
  }

  std::string Describe() const {
    switch (type) {
      case LUA_TNIL:
        return "nil";
      case LUA_TBOOLEAN:
        return boolean ? "true" : "false";
      case LUA_TNUMBER: {
        char buffer[40];
        snprintf(buffer, sizeof(buffer), "%.17g", number);
        return buffer;
      }
      case LUA_TSTRING:
        return "\"" + text + "\"";
      default:
        return std::string(lua_typename(nullptr, type)) + " " + text;
    }
  }
};

// Every result of one evaluation, or the error that stopped it.
struct LuaValues {
  bool ok = false;
  std::string error;
  std::vector<LuaValue> values;

  int32_t Count() const { return static_cast<int32_t>(values.size()); }
  // Result `index` (from 0); past the last result reads as nil, as in Lua.
  const LuaValue& At(int32_t index) const {
    static const LuaValue s_nil;
    return index >= 0 && index < Count() ? values[static_cast<size_t>(index)] : s_nil;
  }
  bool IsNil(int32_t index) const { return At(index).type == LUA_TNIL; }
  double Number(int32_t index) const { return At(index).number; }
  int64_t Integer(int32_t index) const { return static_cast<int64_t>(At(index).number); }
  bool Bool(int32_t index) const { return At(index).boolean; }
  // The string's bytes; for other types their tostring text.
  const std::string& String(int32_t index) const { return At(index).text; }

  std::string Describe() const {
    if (!ok) return "error: " + error;
    std::string text = "(";
    for (int32_t i = 0; i < Count(); ++i) text += (i ? ", " : "") + values[static_cast<size_t>(i)].Describe();
    return text + ")";
  }
};

class LuaTest : public ::testing::Test {
 protected:
  // How the host is made. Binding: the default heap, no module source, no
  // error handler, and the class-binding functions in the globals, as the
  // binder tests want. ScriptHost: the "lua" heap, the test module source
  // and error handler, and nothing registered, as the host's own tests want.
  enum class Setup { Binding, ScriptHost };

  explicit LuaTest(Setup setup = Setup::Binding) : m_setup(setup) {}

  void SetUp() override {
    const bool scriptHost = m_setup == Setup::ScriptHost;
    ASSERT_TRUE(m_host.Initialise(scriptHost ? paTestLuaHeap() : nullptr, scriptHost ? &m_modules : nullptr));
    L = m_host.GetState();
    if (!scriptHost) paLua::RegisterBindingFunctions(L, LUA_GLOBALSINDEX);
    RegisterBinders();
  }
  void TearDown() override { m_host.Close(); }

  // A derived fixture registers what its tests need here, once the state is
  // ready.
  virtual void RegisterBinders() {}

  // Registers every class of the binding list into the globals, as the
  // engine's start-up does.
  void RunAllBinders() {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(L);
    lua_settop(L, 0);
  }

  // Closes the state and makes a fresh one the same way, RegisterBinders
  // included (a derived SetUp is not run again).
  void Restart() {
    m_host.Close();
    LuaTest::SetUp();
  }

  // Runs a registrar with the globals as its namespace table.
  void RunRegistrar(void (*registrar)(lua_State*)) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    registrar(L);
    lua_settop(L, top);
  }

  // Sets global `global` to the bound object (pushed as its class pushes it).
  void SetGlobalObject(const char* global, paLuaClassRecord& record, void* object) {
    paLua::PushObject(L, &record, object);
    lua_setglobal(L, global);
  }

  // A full collection cycle of the state.
  void FullGc() { m_host.FullGc(); }

  // ---- Running ------------------------------------------------------------

  // Runs a chunk; "" when it succeeds, else the error text (a chunk that
  // does not compile gives "compile: " and the compiler's message).
  std::string Run(const std::string& chunk) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
      std::string error = "compile: " + ToText(-1);
      lua_settop(L, top);
      return error;
    }
    paLuaErrorText error;
    const bool ok = paLua::ProtectedCall(L, 0, 0, error);
    lua_settop(L, top);
    return ok ? "" : error.c_str();
  }

  // A chunk that must succeed: ASSERT_TRUE(Runs("x = 1")).
  ::testing::AssertionResult Runs(const std::string& chunk) {
    const std::string error = Run(chunk);
    if (error.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << chunk << "\n  failed: " << error;
  }

  // A chunk (or expression) that must fail with an error mentioning `part`.
  ::testing::AssertionResult Fails(const std::string& chunk, const std::string& part) {
    const LuaValues result = Evaluate(chunk);
    if (result.ok) return ::testing::AssertionFailure() << chunk << "\n  succeeded with " << result.Describe();
    if (result.error.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << chunk << "\n  failed with \"" << result.error << "\", not mentioning \""
                                         << part << "\"";
  }

  // Every result of an expression or chunk.
  LuaValues Evaluate(const std::string& chunk) {
    LuaValues result;
    const int top = lua_gettop(L);
    if (!Load(chunk, result.error)) return result;
    paLuaErrorText error;
    if (!paLua::ProtectedCall(L, 0, LUA_MULTRET, error)) {
      result.error = error.c_str();
      lua_settop(L, top);
      return result;
    }
    result.ok = true;
    for (int index = top + 1; index <= lua_gettop(L); ++index) result.values.push_back(Read(index));
    lua_settop(L, top);
    return result;
  }

  // tostring of the first result of an expression or chunk (nil when there
  // is none), or "error: " and the error text.
  std::string Eval(const std::string& chunk) {
    const LuaValues result = Evaluate(chunk);
    if (!result.ok) return "error: " + result.error;
    const LuaValue& first = result.At(0);
    return first.type == LUA_TSTRING ? first.text : TextOf(first);
  }

  // The results must be exactly `expected`, in number and value.
  ::testing::AssertionResult Returns(const std::string& chunk, std::initializer_list<LuaValue> expected) {
    const LuaValues result = Evaluate(chunk);
    LuaValues wanted;
    wanted.ok = true;
    wanted.values.assign(expected.begin(), expected.end());
    if (result.ok && result.values == wanted.values) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << chunk << "\n  gave " << result.Describe() << "\n  wanted "
                                         << wanted.Describe();
  }

  // ---- Tables of cases ----------------------------------------------------

  struct TextCase {
    const char* chunk;
    const char* expected;
  };
  // Each chunk's Eval text.
  void ExpectTexts(std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
  }
  // Each chunk must answer true.
  void ExpectTrue(std::initializer_list<const char*> chunks) {
    for (const char* chunk : chunks) EXPECT_EQ(Eval(chunk), "true") << chunk;
  }
  // Each chunk must fail with an error mentioning its text.
  void ExpectErrors(std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) EXPECT_TRUE(Fails(c.chunk, c.expected));
  }

  paTestErrorHandler m_handler;
  paTestModuleSource m_modules;
  const Setup m_setup;
  paLuaScriptHost m_host{m_setup == Setup::ScriptHost ? &m_handler : nullptr};
  lua_State* L = nullptr;

 private:
  // Compiles "return " + chunk, else the chunk itself; false (with the
  // compiler's message) when neither compiles.
  bool Load(const std::string& chunk, std::string& error) {
    if (luaL_loadstring(L, ("return " + chunk).c_str()) == 0) return true;
    lua_pop(L, 1);
    if (luaL_loadstring(L, chunk.c_str()) == 0) return true;
    error = "compile: " + ToText(-1);
    lua_pop(L, 1);
    return false;
  }

  LuaValue Read(int index) {
    LuaValue value;
    value.type = lua_type(L, index);
    switch (value.type) {
      case LUA_TNIL:
        break;
      case LUA_TBOOLEAN:
        value.boolean = lua_toboolean(L, index) != 0;
        break;
      case LUA_TNUMBER:
        value.number = lua_tonumber(L, index);
        value.text = ToText(index);
        break;
      case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        value.text.assign(text, length);
        break;
      }
      default:
        value.text = ToText(index);
        break;
    }
    return value;
  }

  // tostring of the value at `index`, through the global tostring as a
  // script would call it.
  std::string ToText(int index) {
    const int absolute = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, absolute);
    lua_call(L, 1, 1);
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "(no text)";
    lua_pop(L, 1);
    return result;
  }

  static std::string TextOf(const LuaValue& value) {
    switch (value.type) {
      case LUA_TNIL:
        return "nil";
      case LUA_TBOOLEAN:
        return value.boolean ? "true" : "false";
      default:
        return value.text;
    }
  }
};

// The script host's own tests: the "lua" heap, the test module source and
// error handler, and nothing registered.
class ScriptHostFixture : public LuaTest {
 protected:
  ScriptHostFixture() : LuaTest(Setup::ScriptHost) {}
};
