#include "engine/luabind/types/enum_binder.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/luabind/lua_test_fixture.h"

namespace {

constinit paLuaClassRecord s_influenceRecord;
constinit paLuaClassRecord s_otherRecord;

class EnumBinderTest : public LuaTest {
 protected:
  // EInfluencePointType: Player 0, Opponent 1, InfluencePoint 2, closed with
  // End(3) and no default.
  void BindInfluence() {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::EnumClass(L, &s_influenceRecord, "EInfluencePointType")
        .Add(0, "Player")
        .Add(1, "Opponent")
        .Add(2, "InfluencePoint")
        .End(3);
    lua_settop(L, 0);
  }

  // Binds "E" on s_otherRecord (fields of `fieldBytes`) and lets `build`
  // add entries and end it.
  template <typename Build>
  void BindOther(const Build& build, int32_t fieldBytes = 4) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paEnumBinder binder = paLua::EnumClass(L, &s_otherRecord, "E", fieldBytes);
    build(binder);
    EXPECT_EQ(lua_gettop(L), 1) << "End pops the enum table";
    lua_settop(L, 0);
  }
};

TEST_F(EnumBinderTest, EntriesMapNamesValuesAndObjects) {
  BindInfluence();
  const auto E = [this](const std::string& expression) {
    return Eval("local E = EInfluencePointType; return " + expression);
  };
  EXPECT_EQ(E("tostring(E.Player)"), "Player");
  EXPECT_EQ(E("E[E.Opponent]"), "Opponent");
  EXPECT_EQ(E("E.Opponent:toInt()"), "1");
  EXPECT_EQ(E("E.InfluencePoint:toIndex()"), "3");
  EXPECT_EQ(E("E[2] == E.InfluencePoint"), "true");
  EXPECT_EQ(E("E:fromInt(1) == E.Opponent"), "true");
  EXPECT_EQ(E("E:fromInt(7)"), "nil");
  EXPECT_EQ(E("E.Count"), "3");
  EXPECT_EQ(E("E.DefaultValue == E.Player"), "true");
  EXPECT_EQ(E("getmetatable(E.Player) == E"), "true");
  EXPECT_EQ(E("E.__towatch(E.Player)"), "Player");
  EXPECT_EQ(E("#E._uniqueEntries"), "3");
  EXPECT_EQ(E("E._enumCatIndex"), "1");
}

TEST_F(EnumBinderTest, IterationFollowsTheOrderOfAddition) {
  BindOther([](paEnumBinder& b) { b.Add(5, "Five").Add(1, "One").Add(3, "Three").End(3); });
  EXPECT_EQ(Eval("local s = '' for i, v in E:iter() do s = s .. i .. tostring(v) .. ';' end return s"),
            "1Five;2One;3Three;");
  // Comparisons use the values, not the order of addition.
  EXPECT_EQ(Eval("return tostring(E.One < E.Five) .. tostring(E.Five < E.Three) .. tostring(E.Three <= E.Three)"),
            "truefalsetrue");
}

TEST_F(EnumBinderTest, AnEmptyEnumIteratesZeroTimes) {
  BindOther([](paEnumBinder& b) { b.End(0); });
  EXPECT_EQ(Eval("local n = 0 for i, v in E:iter() do n = n + 1 end return n"), "0");
  EXPECT_EQ(Eval("return E.DefaultValue"), "nil");
}

TEST_F(EnumBinderTest, DefaultValueRules) {
  struct Case {
    const char* name;
    void (*build)(paEnumBinder&);
    const char* count;
    const char* defaultName;
  };
  const Case cases[] = {
      {"Add alone sets neither; a count below 1 keeps no default",
       [](paEnumBinder& b) {
         b.Add(0, "A").Add(1, "B");
         lua_State* state = b.GetState();
         lua_getfield(state, b.GetTableIndex(), "Count");
         lua_getfield(state, b.GetTableIndex(), "DefaultValue");
         EXPECT_TRUE(lua_isnil(state, -1) && lua_isnil(state, -2));
         lua_pop(state, 2);
         b.End(-1);
       },
       "-1", "nil"},
      {"SetDefault names an entry", [](paEnumBinder& b) { b.Add(0, "A").Add(1, "B").SetDefault(1).End(2); }, "2",
       "B"},
      {"SetDefault of a missing value, then End",
       [](paEnumBinder& b) { b.Add(0, "A").Add(1, "B").SetDefault(9).End(2); }, "2", "A"},
      {"End(0) keeps no default", [](paEnumBinder& b) { b.Add(4, "A").End(0); }, "0", "nil"},
      {"the first added, not the smallest", [](paEnumBinder& b) { b.Add(4, "A").Add(0, "B").End(2); }, "2", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    BindOther(c.build);
    EXPECT_EQ(Eval("return E.Count"), c.count);
    EXPECT_EQ(Eval("return E.DefaultValue and E[E.DefaultValue]"), c.defaultName);
  }
}

TEST_F(EnumBinderTest, SharedValuesKeepBothNamesAndMapToTheLaterEntry) {
  BindOther([](paEnumBinder& b) { b.Add(5, "A").Add(5, "B").End(2); });
  EXPECT_EQ(Eval("return E.A ~= E.B"), "true");
  EXPECT_EQ(Eval("return tostring(E.A) .. tostring(E.B)"), "AB");
  EXPECT_EQ(Eval("return E:fromInt(5) == E.B and E[5] == E.B"), "true");
  EXPECT_EQ(Eval("return #E._uniqueEntries"), "2");
  EXPECT_EQ(Eval("return E.A == E.A and E.A:toInt() == E.B:toInt()"), "true");
}

TEST_F(EnumBinderTest, NonEnumArgumentsRaiseErrors) {
  BindInfluence();
  lua_newtable(L);
  lua_setglobal(L, "t");
  const char* calls[] = {
      "EInfluencePointType.toInt(5)",
      "EInfluencePointType.toIndex({})",
      "EInfluencePointType.toInt(newproxy())",
      "return EInfluencePointType.Player < 1",
      "EInfluencePointType.fromInt(EInfluencePointType.Player, 1)",
      "EInfluencePointType:fromInt('x')",
  };
  for (const char* call : calls) EXPECT_NE(Run(call), "") << call;
}

TEST_F(EnumBinderTest, CategoriesAreNumberedInBindingOrder) {
  BindInfluence();
  BindOther([](paEnumBinder& b) { b.Add(0, "X").End(1); });
  EXPECT_EQ(Eval("return E._enumCatIndex"), "2");
  paLua::PushEnumCategory(L, 2);
  lua_getglobal(L, "E");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  paLua::PushEnumCategory(L, 3);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);
}

TEST_F(EnumBinderTest, EngineValuesCrossAsTheSharedObjects) {
  BindInfluence();
  int32_t value = 1;
  ASSERT_EQ(s_influenceRecord.m_push(L, &s_influenceRecord, &value), 1);
  lua_getglobal(L, "EInfluencePointType");
  lua_getfield(L, -1, "Opponent");
  EXPECT_TRUE(lua_rawequal(L, -1, -3));

  int32_t copy = -1;
  s_influenceRecord.m_getSelf(L, &s_influenceRecord, -1, &copy);
  EXPECT_EQ(copy, 1);
  EXPECT_EQ(paLua::CheckEnum(L, &s_influenceRecord, -1), 1);

  value = 42;
  s_influenceRecord.m_push(L, &s_influenceRecord, &value);
  EXPECT_TRUE(lua_isnil(L, -1));
  s_influenceRecord.m_push(L, &s_influenceRecord, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);

  // Any other value is a type error naming the enum.
  lua_pushcfunction(L, [](lua_State* state) {
    paLua::CheckEnum(state, &s_influenceRecord, 1);
    return 0;
  });
  lua_pushinteger(L, 1);
  ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("EInfluencePointType"), std::string::npos);
  lua_settop(L, 0);
}

TEST_F(EnumBinderTest, NarrowEnumsCopyInTheirOwnWidth) {
  BindOther([](paEnumBinder& b) { b.Add(200, "High").End(1); }, 1);
  EXPECT_EQ(s_otherRecord.m_size, 1);
  EXPECT_EQ(s_otherRecord.m_alignment, 1);
  uint8_t field[2] = {200, 0xAB};
  s_otherRecord.m_push(L, &s_otherRecord, field);
  lua_getglobal(L, "E");
  lua_getfield(L, -1, "High");
  EXPECT_TRUE(lua_rawequal(L, -1, -3));
  field[0] = 0;
  s_otherRecord.m_getSelf(L, &s_otherRecord, -1, field);
  EXPECT_EQ(field[0], 200);
  EXPECT_EQ(field[1], 0xAB);  // the byte after the field is untouched
  lua_settop(L, 0);
}

}  // namespace
