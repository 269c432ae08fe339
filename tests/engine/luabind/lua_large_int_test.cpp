#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <lua.hpp>
#include <string>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_comment.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_time_argument.h"
#include "lua_test_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Native conversion and arithmetic

TEST(LargeIntNative, NumbersConvertExactlyThroughDoublePrecision) {
  struct Case {
    double number;
    int64_t expected;
  };
  const Case cases[] = {
      {16777216.0, 16777216},                       // 2^24
      {16777217.0, 16777217},                       // 2^24 + 1: lost through single precision
      {-16777217.0, -16777217},
      {9007199254740992.0, 9007199254740992},       // 2^53
      {9007199254740991.0, 9007199254740991},
      {-9007199254740993.0, -9007199254740992},     // the double itself is -2^53
      {2.9, 2},                                     // truncated toward zero
      {-2.9, -2},
      {-0.0, 0},
      {-9223372036854775808.0, INT64_MIN},
      {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
  };
  for (const Case& c : cases) {
    int64_t value = 0;
    ASSERT_TRUE(paLua::LargeIntFromNumber(c.number, value)) << c.number;
    EXPECT_EQ(value, c.expected) << c.number;
  }
  for (const double outside : {9223372036854775808.0, -9223372036854777856.0, std::nan(""),
                               std::numeric_limits<double>::infinity()}) {
    int64_t value = 5;
    EXPECT_FALSE(paLua::LargeIntFromNumber(outside, value)) << outside;
    EXPECT_EQ(value, 5);
  }
  EXPECT_EQ(paLua::LargeIntToNumber(16777217), 16777217.0);
  EXPECT_EQ(paLua::LargeIntToNumber(9007199254740993), 9007199254740992.0);  // nearest double
}

TEST(LargeIntNative, PartsAndWrappingArithmetic) {
  EXPECT_EQ(paLua::LargeIntFromLowHigh(1, 2), 8589934593);
  EXPECT_EQ(paLua::LargeIntFromLowHigh(-1, 0), 0xFFFFFFFFll);  // the low part as unsigned
  EXPECT_EQ(paLua::LargeIntFromLowHigh(0x123456789ll, -1), static_cast<int64_t>(0xFFFFFFFF23456789ull));
  EXPECT_EQ(paLua::LargeIntFromLowMidHigh(1, 0x12345, 3), static_cast<int64_t>(0x0003234500000001ull));
  EXPECT_EQ(paLua::LargeIntFromLowMidHigh(-1, -1, -1), -1);
  EXPECT_EQ(paLua::LargeIntAdd(INT64_MAX, 1), INT64_MIN);
  EXPECT_EQ(paLua::LargeIntSubtract(INT64_MIN, 1), INT64_MAX);
  EXPECT_EQ(paLua::LargeIntNegate(INT64_MIN), INT64_MIN);
  EXPECT_EQ(paLua::LargeIntNegate(5), -5);
}

// ---------------------------------------------------------------------------
// "LargeInt" in Lua

class LargeIntLuaTest : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterLargeInt(L);
    paLua::RegisterComment(L);
    lua_pop(L, 1);
  }
};

TEST_F(LargeIntLuaTest, ConstructorsConversionsAndTexts) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"LargeInt.FromLowHigh(LargeInt.FromNumber(1), LargeInt.FromNumber(2))", "8589934593"},
      {"LargeInt.FromLowMidHigh(LargeInt.FromNumber(1), LargeInt.FromNumber(2), LargeInt.FromNumber(3))",
       "844433520066561"},
      {"LargeInt.FromNumber(16777217)", "16777217"},
      {"LargeInt.FromNumber(2^53)", "9007199254740992"},
      {"LargeInt.FromNumber(-2^53)", "-9007199254740992"},
      {"LargeInt.FromNumber(-5)", "-5"},
      {"LargeInt.FromNumber(-7.9)", "-7"},
      {"LargeInt(42)", "0"},
      {"LargeInt.FromNumber(16777217):toNumber()", "16777217"},
      {"LargeInt.FromNumber(2^53):toNumber() == 2^53", "true"},
      {"LargeInt.__towatch(LargeInt.FromNumber(-5))", "LargeInt: -5"},
      {"LargeInt.__towatch(LargeInt.FromNumber(1000000))", "LargeInt: 1000000"},
      {"LargeInt.__towatch(LargeInt.FromNumber(-1000000))", "LargeInt: -1000000"},
      {"LargeInt.__towatch(LargeInt.FromNumber(1000001))", "LargeInt: 0xF4241"},
      {"LargeInt.__towatch(LargeInt.FromNumber(-1000001))", "LargeInt: 0xFFFFFFFFFFF0BDBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(LargeIntLuaTest, ArithmeticAndComparison) {
  ASSERT_TRUE(Runs("a = LargeInt.FromNumber(2^53) b = LargeInt.FromNumber(3) "
                   "max = LargeInt.FromLowHigh(LargeInt.FromNumber(-1), LargeInt.FromNumber(0x7FFFFFFF))"));
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"a + b", "9007199254740995"},
      {"a + 1", "9007199254740993"},
      {"a - b", "9007199254740989"},
      {"b - 5", "-2"},
      {"-a", "-9007199254740992"},
      {"max", "9223372036854775807"},
      {"max + 1", "-9223372036854775808"},
      {"a == LargeInt.FromNumber(2^53)", "true"},
      {"a == b", "false"},
      {"b < a", "true"},
      {"-a < b", "true"},
      {"a <= a", "true"},
      {"a <= b", "false"},
      {"LargeInt.FromNumber(2^53) + LargeInt.FromNumber(1) == LargeInt.FromNumber(2^53)", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(LargeIntLuaTest, WrongOperandsRaiseLuaErrors) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"local x = LargeInt.FromNumber(1) < 2", "attempt to compare"},
      {"local x = 1 + LargeInt.FromNumber(1)", "LargeInt expected, got number"},
      {"LargeInt.FromLowHigh(1, 2)", "LargeInt expected, got number"},
      {"LargeInt.FromNumber('x')", "number expected"},
      {"LargeInt.FromNumber(2^63)", "number has no 64-bit integer value"},
      {"LargeInt.FromNumber(0/0)", "number has no 64-bit integer value"},
      {"local x = LargeInt.FromNumber(1) + 2^64", "number has no 64-bit integer value"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(c.chunk, c.message));
  }
}

TEST_F(LargeIntLuaTest, NativeReadAndPushKeepEveryBit) {
  paLuaClassRecord* record = paLua::GetLargeIntRecord();
  const int64_t value = static_cast<int64_t>(0x8123456789ABCDEFull);
  ASSERT_EQ(record->m_push(L, record, const_cast<int64_t*>(&value)), 1);
  int64_t copy = 0;
  record->m_getSelf(L, record, -1, &copy);
  EXPECT_EQ(copy, value);
  EXPECT_EQ(paLua::CheckLargeInt(L, -1), value);
  lua_setglobal(L, "pushed");
  EXPECT_EQ(Eval("pushed"), "-9141386507638288913");
  ASSERT_EQ(record->m_push(L, record, nullptr), 1);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

// ---------------------------------------------------------------------------
// "CComment"

TEST_F(LargeIntLuaTest, CommentHoldsItsStringWhileItLives) {
  const paString text = paString::FromCString("a comment for the test");
  const int32_t before = text.GetReferenceCount();
  paLua::PushComment(L, text);
  EXPECT_EQ(text.GetReferenceCount(), before + 1);
  paString read;
  paLua::CheckComment(L, -1, read);
  EXPECT_TRUE(read == text);
  read = paString();
  lua_setglobal(L, "comment");
  EXPECT_EQ(Eval("comment"), "a comment for the test");
  EXPECT_EQ(Eval("CComment.__towatch(comment)"), "a comment for the test");
  EXPECT_TRUE(Fails("CComment.__tostring(1)", "CComment expected"));

  ASSERT_TRUE(Runs("comment = nil"));
  m_host.FullGc();
  EXPECT_EQ(text.GetReferenceCount(), before);
}

// ---------------------------------------------------------------------------
// Time arguments

paLuaClassRecord s_timeRecord;

int ToTimeBinder(lua_State* state) {
  paTime time;
  paLua::ToTime(state, 1, time);
  lua_pushnumber(state, static_cast<double>(time.GetMicroseconds()));
  return 1;
}

int ToOptionalTimeBinder(lua_State* state) {
  paLuaOptional<paTime> time;
  time.m_value = paTime(99);
  paLua::ToOptionalTime(state, 1, time);
  lua_pushfstring(state, "%s %d", time.m_present ? "present" : "absent", static_cast<int>(time.m_value.GetMicroseconds()));
  return 1;
}

int NewTimeBinder(lua_State* state) {
  const int64_t microseconds = static_cast<int64_t>(luaL_checknumber(state, 1));
  void* storage = paLua::NewValueObject(state, &s_timeRecord, sizeof(int64_t), 0);
  memcpy(storage, &microseconds, sizeof(microseconds));
  return 1;
}

class LuaTimeArgumentTest : public LargeIntLuaTest {
 protected:
  void SetUp() override {
    LargeIntLuaTest::SetUp();
    s_timeRecord.m_alignment = 8;
    lua_pushlightuserdata(L, &s_timeRecord);
    paLua::RegisterClass(L, "Time", false);
    lua_setglobal(L, "Time");
    paLua::SetTimeClassRecord(&s_timeRecord);
    lua_register(L, "toTime", ToTimeBinder);
    lua_register(L, "toOptionalTime", ToOptionalTimeBinder);
    lua_register(L, "newTime", NewTimeBinder);
  }
  void TearDown() override {
    paLua::SetTimeClassRecord(nullptr);
    LargeIntLuaTest::TearDown();
  }
};

TEST_F(LuaTimeArgumentTest, NumbersOfSecondsAndTimeValues) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"toTime(1.5)", "1500000"},
      {"toTime(-0.0000005)", "-1"},  // the fraction rounds away from zero
      {"toTime(0.0000005)", "1"},
      {"toTime(-2.25)", "-2250000"},
      {"toTime('2')", "2000000"},
      {"toTime(2^40)", "1.099511627776e+18"},
      {"toTime(newTime(-1234567))", "-1234567"},
      {"toOptionalTime()", "absent 0"},
      {"toOptionalTime(nil)", "absent 0"},
      {"toOptionalTime(0.25)", "present 250000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
  EXPECT_TRUE(Fails("toTime({})", "Time expected, got table"));
  EXPECT_TRUE(Fails("toTime(LargeInt.FromNumber(1))", "Time expected"));
  EXPECT_TRUE(Fails("toOptionalTime(true)", "Time expected, got boolean"));
}

}  // namespace
