#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>

#include "engine/assets/time/calendar.h"
#include "engine/assets/time/date_time.h"

namespace {

constexpr int64_t kSecondsPerDay = 86'400;

int64_t UtcSeconds(int year, int month, int day) {
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  return timegm(&fields);
}

tm UtcFields(int64_t seconds) {
  const time_t instant = seconds;
  tm fields{};
  gmtime_r(&instant, &fields);
  return fields;
}

// Every day from 1900 to 2100 against the C library's calendar: weekdays,
// month lengths, leap years and the week-of-year lookups.
TEST(CalendarTest, AgreesWithTheSystemCalendarFrom1900To2100) {
  const int64_t first = UtcSeconds(1900, 1, 1);
  const int64_t last = UtcSeconds(2100, 12, 31);
  // Stops at the first day that fails, with that day in the trace.
  for (int64_t seconds = first; seconds <= last && !HasFailure(); seconds += kSecondsPerDay) {
    const tm today = UtcFields(seconds);
    const tm tomorrow = UtcFields(seconds + kSecondsPerDay);
    const int year = today.tm_year + 1900;
    const int month = today.tm_mon + 1;
    const int day = today.tm_mday;
    SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);

    // EDayOfWeek counts from Monday, the C library from Sunday.
    EXPECT_EQ(paDateTime::GetDayOfWeek(year, month, day), (today.tm_wday + 6) % 7);
    // Days counted on from January across the month ends.
    EXPECT_EQ(paDateTime::GetDayOfWeek(year, 1, today.tm_yday + 1), (today.tm_wday + 6) % 7);
    // The last day of a month is its length; the last of a year says leap.
    if (tomorrow.tm_mon != today.tm_mon) {
      EXPECT_EQ(paDateTime::GetDaysInMonth(year, month), day);
    }
    if (tomorrow.tm_year != today.tm_year) {
      EXPECT_EQ(paIsLeapYear(year), today.tm_yday == 365);
    }
    // Day 7w of the year, counted from 0.
    if (today.tm_yday % 7 == 0) {
      const int week = today.tm_yday / 7;
      EXPECT_EQ(paDateTime::GetMonthForWeek(week, year), month);
      // A first of the month stays as the day after the previous month's
      // last, in that month.
      const int expectedDay = day == 1 && month > 1 ? paDateTime::GetDaysInMonth(year, month - 1) : day - 1;
      EXPECT_EQ(paDateTime::GetDayForWeek(week, year), expectedDay);
    }
  }
}

TEST(CalendarTest, KnownDates) {
  EXPECT_EQ(paDateTime::GetDaysInMonth(2000, 2), 29);
  EXPECT_EQ(paDateTime::GetDaysInMonth(2024, 2), 29);
  EXPECT_EQ(paDateTime::GetDaysInMonth(1900, 2), 28);
  EXPECT_EQ(paDateTime::GetDaysInMonth(2023, 2), 28);
  EXPECT_EQ(paDateTime::GetDayOfWeek(2024, 1, 1), 0);
  EXPECT_EQ(paDateTime::GetDayOfWeek(2000, 1, 1), 5);
  EXPECT_EQ(paDateTime::GetDayOfWeek(2023, 12, 31), 6);
  // The ends of the range the weekday rule serves.
  EXPECT_EQ(paDateTime::GetDayOfWeek(1601, 1, 1), 0);
  EXPECT_EQ(paDateTime::GetDayOfWeek(2400, 12, 31), 6);
  EXPECT_EQ(paDateTime::GetMonthForWeek(0, 2023), 1);
  EXPECT_EQ(paDateTime::GetMonthForWeek(4, 2023), 1);
  EXPECT_EQ(paDateTime::GetMonthForWeek(5, 2023), 2);
  EXPECT_EQ(paDateTime::GetDayForWeek(0, 2023), 0);
  EXPECT_EQ(paDateTime::GetDayForWeek(4, 2023), 28);
  EXPECT_EQ(paDateTime::GetDayForWeek(5, 2023), 4);
  // Negative years keep the sign of their remainders.
  EXPECT_TRUE(paIsLeapYear(-400));
  EXPECT_TRUE(paIsLeapYear(-4));
  EXPECT_FALSE(paIsLeapYear(-100));
}

// Any 32-bit argument gives a defined answer: no table is read past its end
// and no sum overflows (the sanitizer build checks the arithmetic).
TEST(CalendarTest, ArgumentsOutsideTheCalendar) {
  for (int32_t month : {0, 13, -1, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(paDateTime::GetDaysInMonth(2024, month), -1) << month;
    EXPECT_EQ(paDateTime::GetDayOfWeek(2024, month, 1), -1) << month;
  }
  for (int32_t year : {INT32_MIN, -1, 0, 1600, 2401, INT32_MAX}) {
    for (int32_t day : {INT32_MIN, -1, 0, 32, INT32_MAX}) {
      const int32_t weekday = paDateTime::GetDayOfWeek(year, 12, day);
      EXPECT_TRUE(weekday >= 0 && weekday <= 6) << year << " " << day << " gave " << weekday;
    }
    EXPECT_EQ(paDateTime::GetMonthForWeek(INT32_MAX, year), 12);
    EXPECT_EQ(paDateTime::GetMonthForWeek(-1, year), 0);
    EXPECT_EQ(paDateTime::GetMonthForWeek(INT32_MIN, year), 0);
  }
  // Week counts whose day lies past any 32-bit count are held to the range.
  EXPECT_EQ(paDateTime::GetDayForWeek(INT32_MAX, 2023), INT32_MAX);
  EXPECT_EQ(paDateTime::GetDayForWeek(INT32_MIN, 2023), INT32_MIN);
  EXPECT_EQ(paDateTime::GetDayForWeek(-1, 2023), -7);
  // Past December nothing more is taken off: day 371 less a whole year.
  EXPECT_EQ(paDateTime::GetDayForWeek(53, 2023), 371 - 365);
}

TEST(CalendarTest, LocalisationKeys) {
  EXPECT_STREQ(paCalendarKeys::GetDayName(1).GetText(), "Date_WeekDay_Monday");
  EXPECT_STREQ(paCalendarKeys::GetDayName(7).GetText(), "Date_WeekDay_Sunday");
  EXPECT_STREQ(paCalendarKeys::GetDayAbbreviation(3).GetText(), "Date_WeekDay_WednesdayAbbr");
  EXPECT_STREQ(paCalendarKeys::GetMonthName(9).GetText(), "Date_Month_September");
  EXPECT_STREQ(paCalendarKeys::GetMonthAbbreviation(12).GetText(), "Date_Month_DecemberAbbr");
  for (int32_t index : {INT32_MIN, 0, 8, INT32_MAX}) {
    EXPECT_TRUE(paCalendarKeys::GetDayName(index).IsNull()) << index;
    EXPECT_TRUE(paCalendarKeys::GetDayAbbreviation(index).IsNull()) << index;
  }
  for (int32_t index : {0, 13}) {
    EXPECT_TRUE(paCalendarKeys::GetMonthName(index).IsNull()) << index;
    EXPECT_TRUE(paCalendarKeys::GetMonthAbbreviation(index).IsNull()) << index;
  }
}

TEST(CalendarTest, YearFirstLanguages) {
  struct Case {
    int32_t language;
    int32_t regionDefault;
    bool yearFirst;
  };
  const Case cases[] = {
      {10, 0, true},   // Japanese
      {6, 10, false},  // Russian: the region's default is not asked
      {0, 0, false},   {7, 0, false}, {8, 0, true}, {9, 0, true}, {11, 0, true},
      {12, 11, true},  // none chosen: the region's default (Korean)
      {12, 0, false},  {13, 8, false}, {-1, 8, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paDateLanguage::UsesYearMonthDay(c.language, c.regionDefault), c.yearFirst)
        << c.language << " " << c.regionDefault;
  }
  // With no language installed: none chosen, an English region.
  EXPECT_FALSE(paDateLanguage::CurrentLanguageUsesYearMonthDay());
}

}  // namespace
