#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/assets/time/date_time.h"
#include "engine/assets/time/utc_time.h"
#include "support/time_zone_scope.h"

namespace {

constexpr int64_t kSecondsPerDay = 86'400;
constexpr int32_t kCommonYearBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int64_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}

paDateTime Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int milliseconds = 0) {
  paDateTime time;
  time.m_year = static_cast<uint16_t>(year);
  time.m_month = static_cast<uint16_t>(month);
  time.m_day = static_cast<uint16_t>(day);
  time.m_hour = static_cast<uint16_t>(hour);
  time.m_minute = static_cast<uint16_t>(minute);
  time.m_second = static_cast<uint16_t>(second);
  time.m_milliseconds = static_cast<uint16_t>(milliseconds);
  return time;
}

std::string Text(const paString& text) { return text.GetText(); }

// "2023-05-17 10:20:30 w3" of a date-time, for comparisons.
std::string Describe(const paDateTime& t) {
  char text[64];
  snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03d w%d", t.m_year, t.m_month, t.m_day, t.m_hour,
           t.m_minute, t.m_second, t.m_milliseconds, t.m_dayOfWeek);
  return text;
}

// Every day from 1900 to 2100 in UTC: the fields against gmtime_r, the way
// back through mktime, days added and taken away through day numbers past
// the month's ends, and the day-of-year rule against tm_yday.
TEST(DateTimeTest, UtcCalendarFrom1900To2100) {
  paTestTimeZone zone(paTestTimeZone::kUtc);
  const int64_t last = UtcSeconds(2100, 12, 31, 12);
  // Stops at the first day that fails, with that day in the trace.
  for (int64_t seconds = UtcSeconds(1900, 1, 1, 12); seconds <= last && !HasFailure(); seconds += kSecondsPerDay) {
    const time_t instant = seconds;
    tm expected{};
    gmtime_r(&instant, &expected);
    const paDateTime date = paDateTime::FromUtcSeconds(paUtcTime{seconds});
    SCOPED_TRACE(Describe(date));

    EXPECT_EQ(date.m_year, expected.tm_year + 1900);
    EXPECT_EQ(date.m_month, expected.tm_mon + 1);
    EXPECT_EQ(date.m_day, expected.tm_mday);
    EXPECT_EQ(date.m_dayOfWeek, expected.tm_wday);
    EXPECT_EQ(date.m_hour, 12);
    EXPECT_EQ(date.ToSeconds(), seconds);

    // Day 0 is the last of the previous month; day 32 lies in the next
    // month; day 366 a year on: each crosses a month or year end.
    for (int32_t offset : {-static_cast<int32_t>(date.m_day), 1, 31, 366}) {
      paDateTime moved = date;
      moved.m_day = static_cast<uint16_t>(date.m_day + offset);
      EXPECT_EQ(moved.ToSeconds(), seconds + offset * kSecondsPerDay) << offset;
    }

    // The date's own month is in the sum, February counted as 28 days, and
    // one more after February when the low two bits of the year are 0 (so
    // also in 1900 and 2100, which are no leap years).
    const int32_t leapDay = (date.m_year & 3) == 0 && date.m_month > 2 ? 1 : 0;
    const int32_t fixedYearDay = kCommonYearBefore[date.m_month] + date.m_day + leapDay;
    const int32_t ownMonth = kCommonYearMonthLengths[date.m_month - 1];
    EXPECT_EQ(date.GetDayOfYear(), fixedYearDay + ownMonth);
    if (date.m_year != 1900 && date.m_year != 2100) {
      EXPECT_EQ(fixedYearDay, expected.tm_yday + 1);
    }

    // Monday in the calendar functions is 1 in the date's own field.
    EXPECT_EQ((paDateTime::GetDayOfWeek(date.m_year, date.m_month, date.m_day) + 1) % 7, date.m_dayOfWeek);
  }
}

TEST(DateTimeTest, DayOfYear) {
  EXPECT_EQ(Fields(2023, 1, 1).GetDayOfYear(), 32);
  EXPECT_EQ(Fields(2023, 1, 1).GetWeekOfYear(), 4);
  EXPECT_EQ(Fields(2023, 2, 1).GetDayOfYear(), 60);
  EXPECT_EQ(Fields(2024, 3, 1).GetDayOfYear(), 92);
  EXPECT_EQ(Fields(2024, 12, 31).GetDayOfYear(), 397);
  // Months outside the table, as outside data could hold, read no further
  // than December.
  EXPECT_EQ(Fields(2023, 0, 5).GetDayOfYear(), 5);
  EXPECT_EQ(Fields(2023, 13, 5).GetDayOfYear(), 370);
  EXPECT_EQ(Fields(2024, 65535, 65535).GetDayOfYear(), 365 + 65535 + 1);
}

// The weekday change of summer time in the United Kingdom, both ways.
TEST(DateTimeTest, LocalTimeAcrossSummerTimeChanges) {
  paTestTimeZone zone(paTestTimeZone::London());
  struct Case {
    int64_t utc;
    const char* local;
    bool repeated;  // a local time that the autumn change shows twice
  };
  const int64_t spring = UtcSeconds(2023, 3, 26, 1);
  const int64_t autumn = UtcSeconds(2023, 10, 29, 1);
  const Case cases[] = {
      {spring - 1, "2023-03-26 00:59:59.000 w0", false},
      {spring, "2023-03-26 02:00:00.000 w0", false},
      {autumn - 3601, "2023-10-29 00:59:59.000 w0", false},
      {autumn - 1, "2023-10-29 01:59:59.000 w0", true},
      {autumn, "2023-10-29 01:00:00.000 w0", true},
      {autumn + 3600, "2023-10-29 02:00:00.000 w0", false},
      {UtcSeconds(2023, 7, 1, 11), "2023-07-01 12:00:00.000 w6", false},
      {UtcSeconds(2023, 12, 31, 23, 59, 59), "2023-12-31 23:59:59.000 w0", false},
  };
  for (const Case& c : cases) {
    const paDateTime local = paDateTime::FromUtcSeconds(paUtcTime{c.utc});
    EXPECT_EQ(Describe(local), c.local) << c.utc;
    // A repeated local time is one of its two instants, as the zone rules
    // choose.
    const int64_t back = local.ToSeconds();
    if (c.repeated) {
      EXPECT_TRUE(back == c.utc || back == c.utc + (c.utc < autumn ? 3600 : -3600)) << c.local;
    } else {
      EXPECT_EQ(back, c.utc) << c.local;
    }
  }
  // Local summer time back to UTC, milliseconds kept; winter time is UTC.
  paDateTime summer = Fields(2023, 7, 1, 0, 30, 0, 250);
  ASSERT_TRUE(summer.ConvertToUtc());
  EXPECT_EQ(Describe(summer), "2023-06-30 23:30:00.250 w5");
  paDateTime winter = Fields(2023, 1, 15, 12);
  ASSERT_TRUE(winter.ConvertToUtc());
  EXPECT_EQ(Describe(winter), "2023-01-15 12:00:00.000 w0");
  paDateTime afterSpring = Fields(2023, 3, 26, 2, 30);
  ASSERT_TRUE(afterSpring.ConvertToUtc());
  EXPECT_EQ(Describe(afterSpring), "2023-03-26 01:30:00.000 w0");
  // Fields that are no calendar time stay as they are.
  for (paDateTime invalid : {Fields(2023, 2, 29), Fields(2023, 13, 1), Fields(2023, 4, 31), Fields(1600, 12, 31),
                             Fields(2023, 1, 1, 24), Fields(2023, 1, 1, 0, 60), Fields(2023, 1, 1, 0, 0, 0, 1000)}) {
    const std::string before = Describe(invalid);
    EXPECT_FALSE(invalid.ConvertToUtc()) << before;
    EXPECT_EQ(Describe(invalid), before);
  }
}

TEST(DateTimeTest, DateTexts) {
  paTestTimeZone zone(paTestTimeZone::London());
  // Local times on 17 May 2023 (summer time, one hour ahead of UTC).
  const paUtcTime morning{UtcSeconds(2023, 5, 16, 23, 5)};
  const paUtcTime noon{UtcSeconds(2023, 5, 17, 11, 30)};
  const paUtcTime afternoon{UtcSeconds(2023, 5, 17, 12, 30)};
  const paUtcTime stamp{UtcSeconds(2023, 5, 17, 9, 20, 30)};
  EXPECT_EQ(Text(paFormatLocalDateTime(morning)), "17/05/2023 0:05am");
  EXPECT_EQ(Text(paFormatLocalDateTime(noon)), "17/05/2023 12:30pm");
  EXPECT_EQ(Text(paFormatLocalDateTime(afternoon)), "17/05/2023 1:30pm");
  EXPECT_EQ(Text(paFormatLocalDateTime(paUtcTime{UtcSeconds(2023, 12, 1, 23, 59)})), "01/12/2023 11:59pm");
  EXPECT_EQ(Text(paFormatLocalTimeStamp(stamp)), "2023-05-17_10-20-30");
  EXPECT_EQ(Text(paFormatLocalTimeStamp(paUtcTime{UtcSeconds(2024, 1, 2, 3, 4, 5)})), "2024-01-02_03-04-05");
  EXPECT_EQ(Text(stamp.ToLocalString()), "WEDNESDAY - 2023/05/17 - 10:20:30");
  EXPECT_EQ(Text(paDateTime::FromUtcSeconds(paUtcTime{UtcSeconds(2024, 1, 7)}).ToString()),
            "SUNDAY - 2024/01/07 - 00:00:00");
  EXPECT_EQ(Text(paDateTime::FromUtcSeconds(paUtcTime{UtcSeconds(2024, 1, 13, 9, 8, 7)}).ToString()),
            "SATURDAY - 2024/01/13 - 09:08:07");
  EXPECT_EQ(Text(stamp.ToString()), "1684315230");
  EXPECT_EQ(Text(paUtcTime{INT64_MIN}.ToString()), "-9223372036854775808");
  // A day of week outside the names, as outside data could hold.
  paDateTime odd = Fields(2023, 5, 17, 1, 2, 3);
  odd.m_dayOfWeek = 9;
  EXPECT_EQ(Text(odd.ToString()), "? - 2023/05/17 - 01:02:03");
}

TEST(DateTimeTest, IsoTexts) {
  paTestTimeZone zone(paTestTimeZone::London());
  struct Case {
    const char* text;
    const char* local;  // null: refused
  };
  const Case cases[] = {
      {"2023-05-17T10:20:30Z", "2023-05-17 11:20:30.000 w3"},
      {"2023-05-17T10:20:30.999+05:00", "2023-05-17 11:20:30.000 w3"},  // fraction and offset ignored
      {"2023-01-17 10:20:30", "2023-01-17 10:20:30.000 w2"},            // separators unread
      {"2023-12-31T23:59:59Z", "2023-12-31 23:59:59.000 w0"},
      {"2024-02-29T00:00:00Z", "2024-02-29 00:00:00.000 w4"},
      {"2023-05-17T10:20:3", nullptr},  // 18 characters
      {"", nullptr},
      {"2023-02-29T00:00:00Z", nullptr},
      {"2023-13-01T00:00:00Z", nullptr},
      {"2023-04-31T00:00:00Z", nullptr},
      {"2023-05-17T24:00:00Z", nullptr},
      {"2023-05-17T10:60:00Z", nullptr},
      {"2023-05-17T10:20:60Z", nullptr},
      {"1600-12-31T00:00:00Z", nullptr},
      {"abcd-ef-ghTij:kl:mnZ", nullptr},
      {"2023--5-17T10:20:30Z", nullptr},
      {"99999999999999999999999999", nullptr},  // strtol's largest long
      {"2023-05-17T10:20:30123456789012345678", nullptr},
  };
  for (const Case& c : cases) {
    paDateTime parsed = Fields(1999, 9, 9);
    const bool read = paDateTime::FromIsoString(c.text, parsed);
    EXPECT_EQ(read, c.local != nullptr) << c.text;
    EXPECT_EQ(Describe(parsed), c.local ? c.local : "1999-09-09 00:00:00.000 w0") << c.text;
  }
  paDateTime unchanged;
  EXPECT_FALSE(paDateTime::FromIsoString(nullptr, unchanged));
}

// Instants the calendar record cannot hold are held to its ends natively;
// differences beyond Time's range are held to its ends or refused.
TEST(DateTimeTest, InstantsOutsideTheCalendar) {
  paTestTimeZone zone(paTestTimeZone::kUtc);
  EXPECT_EQ(Describe(paDateTime::FromUtcSeconds(paUtcTime{INT64_MIN})), "1601-01-01 00:00:00.000 w1");
  EXPECT_EQ(Describe(paDateTime::FromUtcSeconds(paUtcTime{paUtcTime::kEarliestDatedSeconds - 1})),
            "1601-01-01 00:00:00.000 w1");
  EXPECT_EQ(Describe(paDateTime::FromUtcSeconds(paUtcTime{INT64_MAX})), "30827-12-31 23:59:59.000 w5");
  EXPECT_EQ(paDateTime::FromUtcSeconds(paUtcTime{paUtcTime::kLatestDatedSeconds}).ToSeconds(),
            paUtcTime::kLatestDatedSeconds);
  EXPECT_EQ(Text(paFormatLocalTimeStamp(paUtcTime{INT64_MAX})), "30827-12-31_23-59-59");
  EXPECT_FALSE(paUtcTime{paUtcTime::kLatestDatedSeconds + 1}.HasCalendarDate());
  EXPECT_TRUE(paUtcTime{0}.HasCalendarDate());

  const paUtcTime a{1000};
  const paUtcTime b{910};
  EXPECT_EQ(paUtcTime::Difference(a, b).GetMicroseconds(), 90'000'000);
  EXPECT_EQ(paUtcTime::Difference(b, a).GetMicroseconds(), -90'000'000);
  EXPECT_EQ(paUtcTime::Difference(a, a).GetMicroseconds(), 0);
  paTime out = paTime::FromMicroseconds(7);
  EXPECT_FALSE(paUtcTime::TryDifference(paUtcTime{INT64_MAX}, paUtcTime{INT64_MIN}, out));
  EXPECT_FALSE(paUtcTime::TryDifference(paUtcTime{INT64_MAX / 1'000'000 + 1}, paUtcTime{0}, out));
  EXPECT_EQ(out.GetMicroseconds(), 7);
  EXPECT_TRUE(paUtcTime::TryDifference(paUtcTime{INT64_MAX / 1'000'000}, paUtcTime{0}, out));
  EXPECT_EQ(paUtcTime::Difference(paUtcTime{INT64_MAX}, paUtcTime{INT64_MIN}), paTime::Maximum());
  EXPECT_EQ(paUtcTime::Difference(paUtcTime{INT64_MIN}, paUtcTime{1}).GetMicroseconds(), INT64_MIN);
}

TEST(DateTimeTest, NowIsTheSystemClock) {
  const int64_t before = time(nullptr);
  const paUtcTime now = paTimeNowUtc();
  const int64_t after = time(nullptr);
  EXPECT_LE(before, now.m_seconds);
  EXPECT_LE(now.m_seconds, after);
}

}  // namespace
