#pragma once

#include <cstdint>

#include "engine/assets/time/calendar.h"
#include "engine/assets/time/utc_time.h"
#include "engine/core/text/string.h"

// A calendar date and time of day, in the local time zone unless a caller
// converts it: eight 16-bit fields in the order of the platform's system-time
// record. Lua value class "CDateTime".
//
//   paDateTime local = paDateTime::FromUtcSeconds(paTimeNowUtc());
//   paString text = local.ToString();         // "WEDNESDAY - 2023/05/17 - 10:20:30"
//   int64_t seconds = local.ToSeconds();      // back to seconds since 1970
//   paDateTime parsed;
//   if (paDateTime::FromIsoString("2023-05-17T10:20:30Z", parsed)) ...
//
// Conversions use the C library's time-zone rules (the TZ setting):
// localtime_r, gmtime_r, timegm and mktime.
struct paDateTime {
  uint16_t m_year = 0;
  uint16_t m_month = 0;      // 1 to 12
  uint16_t m_dayOfWeek = 0;  // 0 = Sunday to 6 = Saturday
  uint16_t m_day = 0;        // 1 to 31
  uint16_t m_hour = 0;       // 0 to 23
  uint16_t m_minute = 0;
  uint16_t m_second = 0;
  uint16_t m_milliseconds = 0;

  // ---- Calendar arithmetic (calendar.cpp) ---------------------------------
  // Every argument is accepted; none overflows or indexes past a table.

  // The month's length; -1 for a month outside 1 to 12.
  static int32_t GetDaysInMonth(int32_t year, int32_t month);
  // The month (1 to 12) holding day 7 * week of the year, counted from 0;
  // 0 when that day is negative. Days past the year's end fall in December.
  static int32_t GetMonthForWeek(int32_t week, int32_t year);
  // Day 7 * week of the year, counted from 0, less the lengths of the
  // months wholly before it: a day from 0 within its month, except that a
  // remainder equal to a month's length stays in that month (day 31 of the
  // year gives 31, in January). After December nothing more is taken off.
  static int32_t GetDayForWeek(int32_t week, int32_t year);
  // 0 for Monday to 6 for Sunday (EDayOfWeek), right for 1601-01-01 to
  // 2400-12-31; outside those years its one 400-year correction (at 2000)
  // makes it drift. A day past the month's end counts on through the same
  // year (day 32 of January is 1 February); any other day number still
  // gives some day from 0 to 6. A month outside 1 to 12 gives -1.
  static int32_t GetDayOfWeek(int32_t year, int32_t month, int32_t day);

  // ---- Conversions --------------------------------------------------------

  // The local calendar time of an instant. An instant without a calendar
  // date (paUtcTime::HasCalendarDate) is first held to the nearest one that
  // has one.
  static paDateTime FromUtcSeconds(paUtcTime time);
  // Reads "YYYY-MM-DDThh:mm:ss..." (at least 19 characters): six decimal
  // numbers read with strtol from positions 0, 5, 8, 11, 14 and 17, the
  // characters between them unread and anything after the seconds ignored
  // (a "Z", fractions, an offset). The fields are always UTC; the result is
  // their local calendar time. False, `out` unchanged, for a shorter text or
  // fields that are no valid calendar time (IsValid).
  [[nodiscard]] static bool FromIsoString(const char* text, paDateTime& out);

  // Seconds since 1970 of the fields read as local time, daylight saving
  // decided by the time-zone rules (mktime with tm_isdst -1); milliseconds
  // and day of week ignored, fields out of range carried over (day 0 is the
  // last of the previous month). -1 when the C library cannot convert.
  int64_t ToSeconds() const;
  // Replaces the fields, read as local time, by the UTC calendar time of
  // that moment (milliseconds kept, day of week set). False, the fields
  // unchanged, when they are no valid calendar time.
  [[nodiscard]] bool ConvertToUtc();

  // The sum of the lengths of months 1 to m_month inclusive (a fixed table
  // with 28 for February; months past 12 count the whole year), plus m_day,
  // plus 1 when the low two bits of the year are 0 and the month is after
  // February. The date's own month is in the sum: 1 January gives 32.
  int32_t GetDayOfYear() const;
  // GetDayOfYear() / 7.
  int32_t GetWeekOfYear() const { return GetDayOfYear() / kDaysPerWeek; }

  // Year 1601 to 30827, month 1 to 12, day within the month, hour below 24,
  // minute and second below 60, milliseconds below 1000 (the day of week
  // is not checked): the platform's rule for a calendar time it converts.
  bool IsValid() const;

  // "WEDNESDAY - 2023/05/17 - 10:20:30", interned. A day of week outside 0
  // to 6 (possible only in outside data) is written as "?".
  paString ToString() const;
};

static_assert(sizeof(paDateTime) == 16 && alignof(paDateTime) == 2, "the system-time record's layout");

// "17/05/2023 1:30pm" of the instant's local time: day, month, year, the hour
// on a 12-hour clock (0 and 12 stay as they are), minute, "am" or "pm".
// Written into the metadata of saves. Interned.
paString paFormatLocalDateTime(paUtcTime time);
// "2023-05-17_13-30-05" of the instant's local time, for file names.
// Interned.
paString paFormatLocalTimeStamp(paUtcTime time);
