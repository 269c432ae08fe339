#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <lua.hpp>
#include <string>

#include "engine/assets/time/calendar.h"
#include "engine/assets/time/date_time.h"
#include "engine/assets/time/utc_time.h"
#include "engine/luabind/lua_test_fixture.h"
#include "support/time_zone_scope.h"

namespace {

// Every linked binder registered, as at start-up; local time is London's.
class TimeLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    if (m_presetTables) {
      ASSERT_TRUE(Runs("CDateTimeUtils = { mine = 1 } NDateTimeLanguageHelper = { mine = 2 }"));
    }
    RunAllBinders();
  }
  void TearDown() override {
    paDateLanguage::SetQueries(nullptr, nullptr);
    LuaTest::TearDown();
  }

  paTestTimeZone m_zone{paTestTimeZone::London()};
  bool m_presetTables = false;
};

int32_t s_currentLanguage = 0;
int32_t s_regionLanguage = 0;
int32_t CurrentLanguage() { return s_currentLanguage; }
int32_t RegionLanguage() { return s_regionLanguage; }

// A "UTCTime" of any seconds, built from the two 32-bit halves.
std::string UtcTimeOf(int64_t seconds) {
  const auto bits = static_cast<uint64_t>(seconds);
  return "UTCTime.FromLargeInt(LargeInt.FromLowHigh(LargeInt.FromNumber(" + std::to_string(bits & 0xFFFFFFFFu) +
         "), LargeInt.FromNumber(" + std::to_string(static_cast<int32_t>(bits >> 32)) + ")))";
}

TEST_F(TimeLuaTest, CalendarFunctions) {
  ExpectTexts({
      {"CDateTimeUtils.getDaysInMonth(2024, 2)", "29"},
      {"CDateTimeUtils.getDaysInMonth(1900, 2)", "28"},
      {"CDateTimeUtils.getDaysInMonth(2023, 13)", "-1"},
      {"CDateTimeUtils.getIsLeapYear(2000)", "true"},
      {"CDateTimeUtils.getIsLeapYear(1900)", "false"},
      {"CDateTimeUtils.getMonthForWeek(5, 2023)", "2"},
      {"CDateTimeUtils.getDayForWeek(5, 2023)", "4"},
      {"CDateTimeUtils.getDayForWeek(2147483647, 2023)", "2147483647"},
      {"CDateTimeUtils.getDayString(7)", "Date_WeekDay_Sunday"},
      {"CDateTimeUtils.getDayAbbrString(1)", "Date_WeekDay_MondayAbbr"},
      {"CDateTimeUtils.getMonthString(1)", "Date_Month_January"},
      {"CDateTimeUtils.getMonthAbbrString(12)", "Date_Month_DecemberAbbr"},
      {"EDayOfWeek.Sunday:toInt()", "6"},
      {"EDayOfWeek.Monday:toInt()", "0"},
      {"tostring(EDayOfWeek:fromInt(4))", "Friday"},
  });
  // No key lies outside the tables; no year or week beyond 32 bits.
  ExpectErrors({
      {"CDateTimeUtils.getDayString(0)", "expected an integer from 1 to 7"},
      {"CDateTimeUtils.getDayAbbrString(8)", "expected an integer from 1 to 7"},
      {"CDateTimeUtils.getMonthString(13)", "expected an integer from 1 to 12"},
      {"CDateTimeUtils.getMonthAbbrString(-1)", "expected an integer from 1 to 12"},
      {"CDateTimeUtils.getDaysInMonth(2^40, 1)", "expected an integer"},
      {"CDateTimeUtils.getMonthForWeek(1.5, 2023)", "expected an integer"},
      {"CDateTimeUtils.getIsLeapYear('x')", "number"},
  });
}

TEST_F(TimeLuaTest, CalendarTablesJoinExistingOnes) {
  // A fresh state whose tables exist before the registrars run.
  m_presetTables = true;
  Restart();
  ExpectTexts({{"CDateTimeUtils.mine", "1"},
               {"CDateTimeUtils.getDaysInMonth(2023, 4)", "30"},
               {"NDateTimeLanguageHelper.mine", "2"},
               {"type(NDateTimeLanguageHelper.languageUsesYearMonthDay)", "function"}});
}

TEST_F(TimeLuaTest, LanguageHelper) {
  paDateLanguage::SetQueries(&CurrentLanguage, &RegionLanguage);
  struct Case {
    int32_t current;
    int32_t region;
    const char* expected;
  };
  for (const Case& c : {Case{10, 0, "true"}, Case{6, 10, "false"}, Case{12, 8, "true"}, Case{12, 0, "false"}}) {
    s_currentLanguage = c.current;
    s_regionLanguage = c.region;
    EXPECT_EQ(Eval("NDateTimeLanguageHelper.languageUsesYearMonthDay()"), c.expected) << c.current;
  }
}

// The Lua faces give what the native values give, over instants around the
// summer-time changes, the ends of months and years, and far dates.
TEST_F(TimeLuaTest, DateTimeFacesMatchTheNativeValues) {
  const int64_t instants[] = {0,          1679792399, 1679792400, 1698541199, 1698541200,  1684315230,
                              1704067199, 1704067200, 951782400,  -2208988800, 4102444799, 253402300799,
                              paUtcTime::kEarliestDatedSeconds + 86400, paUtcTime::kLatestDatedSeconds};
  for (int64_t seconds : instants) {
    const paDateTime native = paDateTime::FromUtcSeconds(paUtcTime{seconds});
    ASSERT_TRUE(Runs("d = CDateTime(" + UtcTimeOf(seconds) + ")")) << seconds;
    const LuaValues values = Evaluate(
        "return d:getYear(), d:getMonth(), d:getDay(), d:getHour(), d:getMinute(), d:getSecond(), "
        "d:getWeekDay(), d:getDayOfYear(), d:getWeekOfYear(), tostring(d), tostring(d:toLargeInt())");
    ASSERT_TRUE(values.ok) << values.error;
    EXPECT_EQ(values.Integer(0), native.m_year) << seconds;
    EXPECT_EQ(values.Integer(1), native.m_month) << seconds;
    EXPECT_EQ(values.Integer(2), native.m_day) << seconds;
    EXPECT_EQ(values.Integer(3), native.m_hour) << seconds;
    EXPECT_EQ(values.Integer(4), native.m_minute) << seconds;
    EXPECT_EQ(values.Integer(5), native.m_second) << seconds;
    EXPECT_EQ(values.Integer(6), native.m_dayOfWeek) << seconds;
    EXPECT_EQ(values.Integer(7), native.GetDayOfYear()) << seconds;
    EXPECT_EQ(values.Integer(8), native.GetDayOfYear() / 7) << seconds;
    EXPECT_EQ(values.String(9), native.ToString().GetText()) << seconds;
    EXPECT_EQ(values.String(10), std::to_string(native.ToSeconds())) << seconds;
  }
  ExpectTexts({
      // Monday 1 January 2024 is 1 in the date's own Sunday-first count.
      {"CDateTime.constructFromISOString('2024-01-01T12:00:00Z'):getWeekDay()", "1"},
      {"CDateTime.constructFromISOString('2023-01-01T00:00:00Z'):getWeekOfYear()", "4"},
      {"tostring(CDateTime.constructFromISOString('2023-05-17T10:20:30.5+02:00'))",
       "WEDNESDAY - 2023/05/17 - 11:20:30"},
      {"CDateTime.constructFromISOString('2023-05-17')", "nil"},
      {"CDateTime.constructFromISOString('2023-02-29T00:00:00Z')", "nil"},
      {"CDateTime.constructFromISOString('2023-05-17\\0T10:20:30Z')", "nil"},  // the text ends at the zero
  });
  // Summer time: 12:00 local is 11:00 UTC, written into the value.
  ASSERT_TRUE(Runs(
      "d = CDateTime.constructFromISOString('2023-07-01T11:00:00Z') "
      "assert(d:getHour() == 12) d:convertToUTC()"));
  ExpectTexts({{"d:getHour()", "11"}, {"tostring(d)", "SATURDAY - 2023/07/01 - 11:00:00"}});
  ExpectErrors({
      {"CDateTime()", "UTCTime"},
      {"CDateTime(5)", "UTCTime"},
      {"CDateTime.constructFromISOString()", "string expected"},
  });
  for (int64_t undated : {paUtcTime::kLatestDatedSeconds + 1, paUtcTime::kEarliestDatedSeconds - 1, INT64_MIN}) {
    EXPECT_TRUE(Fails("CDateTime(" + UtcTimeOf(undated) + ")", "outside the years 1601 to 30827"));
  }
}

TEST_F(TimeLuaTest, UtcTimeFaces) {
  const int64_t before = time(nullptr);
  const LuaValues now = Evaluate("return tostring(UTCTime.now())");
  const int64_t after = time(nullptr);
  ASSERT_TRUE(now.ok) << now.error;
  const int64_t seconds = std::stoll(now.String(0));
  EXPECT_LE(before, seconds);
  EXPECT_LE(seconds, after);

  EXPECT_EQ(Eval("tostring(" + UtcTimeOf(INT64_MIN) + ")"), "-9223372036854775808");
  ExpectTexts({
      {"tostring(UTCTime.FromLargeInt(LargeInt.FromNumber(1684315230)))", "1684315230"},
      {"tostring(UTCTime.FromLargeInt(LargeInt.FromNumber(-5)):toLargeInt())", "-5"},
      {"UTCTime.__towatch(UTCTime.FromLargeInt(LargeInt.FromNumber(1684315230)))",
       "WEDNESDAY - 2023/05/17 - 10:20:30"},
      {"Time.ToMicroseconds(UTCTime.FromLargeInt(LargeInt.FromNumber(1090)) - "
       "UTCTime.FromLargeInt(LargeInt.FromNumber(1000)))",
       "90000000"},
      {"Time.ToMicroseconds(UTCTime.FromLargeInt(LargeInt.FromNumber(1000)) - "
       "UTCTime.FromLargeInt(LargeInt.FromNumber(1000)))",
       "0"},
      {"tostring(UTCTime.FromLargeInt(LargeInt.FromNumber(0)) - UTCTime.FromLargeInt(LargeInt.FromNumber(1)))",
       "-1.000000"},
      {"UTCTime.FromLargeInt(LargeInt.FromNumber(1)) < UTCTime.FromLargeInt(LargeInt.FromNumber(2))", "true"},
      {"UTCTime.FromLargeInt(LargeInt.FromNumber(2)) < UTCTime.FromLargeInt(LargeInt.FromNumber(2))", "false"},
      {"UTCTime.FromLargeInt(LargeInt.FromNumber(3)) > UTCTime.FromLargeInt(LargeInt.FromNumber(2))", "true"},
  });
  EXPECT_TRUE(Fails(UtcTimeOf(INT64_MAX) + " - " + UtcTimeOf(0), "out of the range of Time"));
  EXPECT_TRUE(Fails(UtcTimeOf(0) + " - " + UtcTimeOf(INT64_MIN), "out of the range of Time"));
  ExpectErrors({
      {"UTCTime.FromLargeInt(5)", "LargeInt"},
      {"UTCTime.FromLargeInt(LargeInt.FromNumber(1)) - 5", "UTCTime"},
      {"UTCTime()", "attempt to call"},
  });
}

}  // namespace
