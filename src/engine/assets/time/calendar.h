#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// The Gregorian calendar as the game lays out dates: leap years, month
// lengths, weeks of a year and the day of the week, with the localisation
// keys of weekday and month names. The arithmetic itself is on paDateTime
// (date_time.h): paDateTime::GetDaysInMonth, GetMonthForWeek, GetDayForWeek
// and GetDayOfWeek; their Lua face is the table "CDateTimeUtils".
//
//   int32_t days = paDateTime::GetDaysInMonth(2024, 2);       // 29
//   int32_t weekday = paDateTime::GetDayOfWeek(2024, 1, 1);   // 0, Monday
//   const paString& key = paCalendarKeys::GetDayName(7);      // "Date_WeekDay_Sunday"
//
// Scripts look the keys up in the string tables themselves: these functions
// never translate.

// Days of the week as the career code counts them, Monday first. Lua enum
// "EDayOfWeek". (paDateTime's own day-of-week field counts from Sunday.)
enum class EDayOfWeek : int32_t {
  Monday = 0,
  Tuesday = 1,
  Wednesday = 2,
  Thursday = 3,
  Friday = 4,
  Saturday = 5,
  Sunday = 6,
  Count = 7,
};

inline constexpr int32_t kDaysPerWeek = 7;
inline constexpr int32_t kMonthsPerYear = 12;
// January to December of a common year.
inline constexpr int32_t kCommonYearMonthLengths[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Divisible by 400, or by 4 and not by 100; remainders keep the sign of the
// year, as signed division gives them.
constexpr bool paIsLeapYear(int32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// The localisation keys of weekday and month names, interned at start-up
// and released at exit. Indexes count from 1, as scripts pass them: days 1
// (Monday) to 7, months 1 (January) to 12. An index outside its table has
// no key and gives the null string.
class paCalendarKeys {
 public:
  static const paString& GetDayName(int32_t day);
  static const paString& GetDayAbbreviation(int32_t day);
  static const paString& GetMonthName(int32_t month);
  static const paString& GetMonthAbbreviation(int32_t month);
};

// Whether the current language writes dates year first. The language lives
// with the localisation, above this layer: it installs the two queries at
// start-up. Until then the current language reads as 12 (none chosen) and
// the region's default as 0 (English).
class paDateLanguage {
 public:
  // The language values of the localisation: 8 to 11 are simplified and
  // traditional Chinese, Japanese and Korean; 12 is none chosen.
  static constexpr int32_t kFirstYearFirstLanguage = 8;
  static constexpr int32_t kLastYearFirstLanguage = 11;
  static constexpr int32_t kNoLanguage = 12;

  using Query = int32_t (*)();
  // Null restores the default query.
  static void SetQueries(Query currentLanguage, Query regionDefaultLanguage);

  // True for the year-first languages; with no language chosen the region's
  // default language is tested instead.
  static bool UsesYearMonthDay(int32_t language, int32_t regionDefaultLanguage);
  // The same for the installed queries' answers.
  static bool CurrentLanguageUsesYearMonthDay();
};
