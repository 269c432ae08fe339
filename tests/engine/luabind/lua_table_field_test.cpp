#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "binding_test_support.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/lua_table_field.h"

namespace {

using namespace paLua;

class TableFieldTest : public BindingTest {
 protected:
  // Pushes the value of a Lua expression and answers its view.
  paLuaTable Push(const char* expression) {
    const std::string chunk = std::string("return ") + expression;
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << expression;
    return paLuaTable(L, -1);
  }

  // Runs read(table) under a protected call, the table handed over as the
  // call's argument 1; answers the error text or "".
  template <typename Read>
  std::string Protected(const paLuaTable& table, Read read) {
    static Read* s_read;
    s_read = &read;
    lua_pushcfunction(L, [](lua_State* state) {
      (*s_read)(paLuaTable(state, 1));
      return 0;
    });
    lua_pushvalue(L, table.GetIndex());
    const int status = lua_pcall(L, 1, 0, 0);
    std::string error = status ? lua_tostring(L, -1) : "";
    if (status) lua_pop(L, 1);
    return error;
  }
};

TEST_F(TableFieldTest, PushesAnswerTheStateOrPopTheNil) {
  lua_settop(L, 0);
  const paLuaTable table = Push("setmetatable({10, 20, name = 'n', off = false}, {__index = {inherited = 1}})");
  struct Case {
    lua_State* (*push)(const paLuaTable&);
    const char* expected;  // null: no value
  };
  const Case cases[] = {
      {[](const paLuaTable& t) { return PushTableField(t, "name"); }, "n"},
      {[](const paLuaTable& t) { return PushTableField(t, "off"); }, "false"},
      {[](const paLuaTable& t) { return PushTableField(t, "inherited"); }, "1"},
      {[](const paLuaTable& t) { return PushTableField(t, "missing"); }, nullptr},
      {[](const paLuaTable& t) { return PushTableFieldByName(t, paString::FromCString("name")); }, "n"},
      {[](const paLuaTable& t) { return PushTableFieldByView(t, paStringView("name")); }, "n"},
      {[](const paLuaTable& t) { return PushTableElement(t, 0); }, "10"},
      {[](const paLuaTable& t) { return PushTableElement(t, 1); }, "20"},
      {[](const paLuaTable& t) { return PushTableElement(t, 2); }, nullptr},
      {[](const paLuaTable& t) { return PushTableElement(t, -1); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "(none)");
    lua_State* state = c.push(table);
    if (!c.expected) {
      EXPECT_EQ(state, nullptr);
      EXPECT_EQ(lua_gettop(L), 1);
      continue;
    }
    ASSERT_EQ(state, L);
    ASSERT_EQ(lua_gettop(L), 2);
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, -2);
    lua_call(L, 1, 1);
    EXPECT_STREQ(lua_tostring(L, -1), c.expected);
    lua_pop(L, 1);
    PopTableValue(table);
  }
  PopTableValue(paLuaTable(nullptr, 0));  // an empty reference pops nothing
  EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(TableFieldTest, BoolFloatAndColourReads) {
  lua_settop(L, 0);
  const paLuaTable table = Push("{on = 1, off = false, f = '0.5', r = 0.5, b = 0}");
  bool flag = true;
  EXPECT_TRUE(TryGetBoolField(table, "off", flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(TryGetBoolField(table, "on", flag));
  EXPECT_TRUE(flag);
  flag = false;
  EXPECT_FALSE(TryGetBoolField(table, "missing", flag));
  EXPECT_FALSE(flag);

  float value = 0.0f;
  GetFloatField(table, "f", value);
  EXPECT_EQ(value, 0.5f);
  GetFloatFieldOrFail(table, "r", value, "unused %d", 1);
  EXPECT_EQ(value, 0.5f);

  paLuaColour colour{};
  GetColour(table, colour);
  EXPECT_EQ(colour.r, 0.5f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_EQ(colour.b, 0.0f);
  EXPECT_EQ(colour.a, 1.0f);
  GetColour(Push("{}"), colour);
  EXPECT_TRUE(colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f && colour.a == 1.0f);
  EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(TableFieldTest, MissingOrWrongFieldsRaise) {
  lua_settop(L, 0);
  const paLuaTable table = Push("{word = 'x', g = {}}");
  float value = 3.0f;
  EXPECT_NE(Protected(table, [&](const paLuaTable& t) { GetFloatField(t, "word", value); }).find("number expected, got string"),
            std::string::npos);
  EXPECT_NE(Protected(table, [&](const paLuaTable& t) { GetFloatField(t, "missing", value); }).find("number expected, got nil"),
            std::string::npos);
  EXPECT_EQ(Protected(table, [&](const paLuaTable& t) { GetFloatFieldOrFail(t, "speed", value, "option %s of %d", "speed", 7); }),
            "option speed of 7");
  paLuaColour colour{};
  EXPECT_NE(Protected(table, [&](const paLuaTable& t) { GetColour(t, colour); }).find("number expected, got table"), std::string::npos);
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TableFieldTest, RefFieldReleasesTheOldReference) {
  lua_settop(L, 0);
  const paLuaTable table = Push("{f = print, g = 'second'}");
  int32_t reference = -1;
  RefField(table, "f", reference);
  const int32_t first = reference;
  ASSERT_NE(first, -1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, first);
  EXPECT_TRUE(lua_isfunction(L, -1));
  lua_pop(L, 1);

  RefField(table, "g", reference);
  lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
  EXPECT_STREQ(lua_tostring(L, -1), "second");
  lua_rawgeti(L, LUA_REGISTRYINDEX, first);
  EXPECT_FALSE(lua_isfunction(L, -1));  // released
  lua_pop(L, 2);

  RefField(table, "missing", reference);
  EXPECT_EQ(reference, -1);
  EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(TableFieldTest, ContainsIntValueAndRemoveFromStack) {
  lua_settop(L, 0);
  struct Case {
    const char* table;
    int32_t wanted;
    bool expected;
  };
  const Case cases[] = {{"{3, 5, 7}", 5, true}, {"{3, 5, 7}", 4, false}, {"{}", 5, false}, {"{a = 9}", 9, true}};
  for (const Case& c : cases) {
    const paLuaTable table = Push(c.table);
    bool found = false;
    ContainsIntValue(table, {&found, &c.wanted});
    EXPECT_EQ(found, c.expected) << c.table;
    found = true;  // never cleared
    ContainsIntValue(table, {&found, &c.wanted});
    EXPECT_TRUE(found);
    RemoveTableFromStack(table);
    EXPECT_EQ(lua_gettop(L), 0);
  }
  const int32_t wanted = 1;
  bool found = false;
  const paLuaTable table = Push("{1, 'x'}");
  EXPECT_NE(Protected(table, [&](const paLuaTable& t) { ContainsIntValue(t, {&found, &wanted}); }).find("number expected"), std::string::npos);

  // A table no longer on the stack is left alone.
  lua_settop(L, 0);
  RemoveTableFromStack(table);
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
