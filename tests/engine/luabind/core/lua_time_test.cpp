#include <gtest/gtest.h>

#include <lua.hpp>

#include "core_bindings_fixture.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

using LuaTimeTest = CoreBindingsTest;

// Microseconds of a time as exact decimal text.
constexpr const char* kPrelude =
    "local T = Time "
    "local function us(t) return tostring(Time.ToMicroseconds(t)) end ";

TEST_F(LuaTimeTest, ArithmeticAndConversions) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      // A number on either side of + is seconds.
      {"return us(T.FromSeconds(2) + 1.5)", "3500000"},
      {"return us(1.5 + T.FromSeconds(2))", "3500000"},
      {"return us(T.FromSeconds(2) - T.FromSeconds(0.25))", "1750000"},
      {"return us(1 - T.FromSeconds(0.25))", "750000"},
      {"return us(-T.FromSeconds(1.5))", "-1500000"},
      {"return us(T.FromSeconds(2) * 1.5)", "3000000"},
      {"return us(1.5 * T.FromSeconds(2))", "3000000"},
      {"return us(T.FromSeconds(2) * T.FromSeconds(0.5))", "1000000"},
      {"return us(T.FromSeconds(2) / 4)", "500000"},
      {"return us(T.FromSeconds(2) / T.FromSeconds(0.5))", "4000000"},
      {"return us(T.FromSeconds(-0.0000005))", "-1"},
      {"return us(T.FromSeconds(-1.25))", "-1250000"},
      {"return us(T.FromMicroseconds(-2147483648))", "-2147483648"},
      {"return us(T.FromSeconds(3000))", "-1294967296"},  // the low 32 bits, signed
      {"return T.ToSeconds(T.FromMicroseconds(1500000))", "1.5"},
      {"return T.ToSeconds(2.5)", "2.5"},
      {"return us(T()) .. us(T(5))", "00"},
      {"return us(T.ZeroTime()) .. ',' .. us(T.NullTime())", "0,-1"},
      {"return tostring(T.MaxTime())", "9223372036854.775807"},
      {"return tostring(T.LargeNegativeTime())", "-4611686018427.387904"},
      {"return us(T.abs(T.FromSeconds(-2)))", "2000000"},
      {"return us(T.lerp(0.25, T.FromSeconds(1), T.FromSeconds(3)))", "1500000"},
      {"return us(T.max(1, T.FromSeconds(2))) .. ',' .. us(T.min(1, "
       "T.FromSeconds(2)))",
       "2000000,1000000"},
      {"return us(T.clampValue(5, 1, 3)) .. ',' .. us(T.clampValue(0, 1, 3))", "3000000,1000000"},
      {"return us(T.clampValue(2, 3, 1))", "3000000"},  // low above high: low
      // base + (a - b) * factor, the offset limited to 0..limit when given.
      {"return us(T.CalculateTimeOffset(5, 3, 10, 0.5))", "11000000"},
      {"return us(T.CalculateTimeOffset(5, 3, 10, 0.5, 1))", "10500000"},
      {"return us(T.CalculateTimeOffset(3, 5, 10, 1, 1))", "10000000"},
      {"return us(T.CalculateTimeOffset(3, 5, 10, 1))", "8000000"},
      // Overflow wraps instead of being undefined.
      {"return T.MaxTime() + T.FromMicroseconds(1) < T.ZeroTime()", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string(kPrelude) + c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaTimeTest, ComparisonsAndText) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      {"return T.FromSeconds(1) < T.FromSeconds(2)", "true"},
      {"return T.FromSeconds(2) < T.FromSeconds(2)", "false"},
      {"return T.FromSeconds(2) <= T.FromSeconds(2)", "true"},
      {"return T.FromSeconds(3) <= T.FromSeconds(2)", "false"},
      {"return T.FromSeconds(2) == T.FromMicroseconds(2000000)", "true"},
      {"return T.FromSeconds(2) ~= T.FromMicroseconds(2000001)", "true"},
      {"return tostring(T.FromSeconds(1.5))", "1.500000"},
      {"return tostring(T.FromSeconds(-0.5))", "-0.500000"},
      {"return tostring(T.FromSeconds(-1))", "-1.000000"},
      {"return tostring(T.ZeroTime())", "0.000000"},
      {"return tostring(T.FromMicroseconds(-1))", "-0.000001"},
      {"return getmetatable(T.ZeroTime()).__towatch(T.FromSeconds(1.5))", "1.500000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string(kPrelude) + c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaTimeTest, BadArgumentsRaise) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"Time.ToSeconds({})", "Time"},
      {"Time.ToSeconds()", "Time"},
      {"local x = Time.ZeroTime() + 'x'", "Time"},
      {"local x = Time.ZeroTime() * {}", "Time"},
      {"Time.FromSeconds('x')", "number expected"},
      {"Time.FromMicroseconds(2147483648)", "32-bit integer"},
      {"Time.FromMicroseconds(-2147483649)", "32-bit integer"},
      {"Time.FromMicroseconds(0/0)", "32-bit integer"},
      {"Time.lerp('x', 1, 2)", "number expected"},
      {"Time.CalculateTimeOffset(1, 2, 3)", "number expected"},
      {"Time.CalculateTimeOffset(1, 2, 3, 1, {})", "Time"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
}

// A bound function that takes a time argument the way engine bindings do.
int MicrosecondsOf(lua_State* state) {
  paTime time;
  paLua::ToTime(state, 1, time);
  lua_pushnumber(state, static_cast<lua_Number>(time.GetMicroseconds()));
  return 1;
}

TEST_F(LuaTimeTest, TimeArgumentsAcceptTimeValues) {
  EXPECT_EQ(paLua::GetTimeClassRecord(), paLua::GetTimeRecord());
  lua_register(L, "microsecondsOf", MicrosecondsOf);
  EXPECT_EQ(Eval("return microsecondsOf(Time.FromSeconds(2.5))"), "2500000");
  EXPECT_EQ(Eval("return microsecondsOf(0.1)"), "100000");
  EXPECT_EQ(Eval("return microsecondsOf(Time())"), "0");
  EXPECT_TRUE(Fails("microsecondsOf(CTimer())", "Time"));
}

TEST_F(LuaTimeTest, CurrentTimeAndClockAdvance) {
  EXPECT_EQ(Eval("local a = Time.CurrentTime() local b = a "
                 "for i = 1, 1e7 do b = Time.CurrentTime() if b > a then break "
                 "end end "
                 "return b > a"),
            "true");
  EXPECT_EQ(Eval("local a = CTime.get() local b = a "
                 "for i = 1, 1e7 do b = CTime:get() if b > a then break end end "
                 "return type(a) == 'number' and a >= 0 and b > a"),
            "true");
  const double before = paGetTimeSeconds();
  lua_getglobal(L, "CTime");
  lua_getfield(L, -1, "get");
  lua_call(L, 0, 1);
  const double seen = lua_tonumber(L, -1);
  lua_settop(L, 0);
  EXPECT_LE(before, seen);
  EXPECT_LE(seen, paGetTimeSeconds());
}

TEST_F(LuaTimeTest, TimerMeasuresFromItsCreation) {
  EXPECT_EQ(Eval("local t = CTimer() local first = t:getElapsed() local later = first "
                 "for i = 1, 1e7 do later = t:getElapsed() if later > first then "
                 "break end end "
                 "return first >= 0 and first < 1 and later > first"),
            "true");
  // A later timer has seen less time than an earlier one.
  EXPECT_EQ(Eval("local a = CTimer() local t0 = Time.CurrentTime() "
                 "while Time.CurrentTime() == t0 do end "
                 "local b = CTimer() return b:getElapsed() < a:getElapsed()"),
            "true");
  EXPECT_TRUE(Fails("CTimer.getElapsed(Time())", "CTimer"));
  // Owned timers are collected without trouble.
  EXPECT_TRUE(Runs("for i = 1, 1000 do CTimer() end collectgarbage()"));
}

// No time comes of NaN or the infinities, nor of a division by zero.
TEST_F(LuaTimeTest, NonFiniteSecondsAndZeroDivisorsAreRefused) {
  for (const char* chunk : {"Time.FromSeconds(0/0)", "Time.FromSeconds(1/0)", "Time.FromSeconds(-1/0)",
                            "return Time.FromSeconds(1) + 0/0", "return Time.max(1/0, 1)",
                            "return Time.FromSeconds(1) * (1/0)", "return (0/0) * Time.FromSeconds(1)",
                            "return Time.lerp(0/0, 1, 2)", "return Time.CalculateTimeOffset(5, 3, 10, 1/0)"}) {
    EXPECT_TRUE(Fails(chunk, "finite")) << chunk;
  }
  for (const char* chunk : {"return Time.FromSeconds(1) / 0", "return Time.FromSeconds(1) / Time.ZeroTime()"}) {
    EXPECT_TRUE(Fails(chunk, "division by zero")) << chunk;
  }
}

}  // namespace
