#include "engine/assets/time/calendar.h"

#include <atomic>
#include <cstdint>
#include <lua.hpp>

#include "engine/assets/time/date_time.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

// Month `month` (1 to 12, checked by the caller) of `year`.
int32_t MonthLength(int32_t year, int32_t month) {
  return month == 2 && paIsLeapYear(year) ? 29 : kCommonYearMonthLengths[month - 1];
}

int32_t ClampToInt32(int64_t value) {
  return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// ---- Localisation keys ------------------------------------------------------

constexpr const char* kDayKeys[kDaysPerWeek] = {
    "Date_WeekDay_Monday", "Date_WeekDay_Tuesday",  "Date_WeekDay_Wednesday", "Date_WeekDay_Thursday",
    "Date_WeekDay_Friday", "Date_WeekDay_Saturday", "Date_WeekDay_Sunday",
};
constexpr const char* kDayAbbreviationKeys[kDaysPerWeek] = {
    "Date_WeekDay_MondayAbbr", "Date_WeekDay_TuesdayAbbr",  "Date_WeekDay_WednesdayAbbr",
    "Date_WeekDay_ThursdayAbbr", "Date_WeekDay_FridayAbbr", "Date_WeekDay_SaturdayAbbr",
    "Date_WeekDay_SundayAbbr",
};
constexpr const char* kMonthKeys[kMonthsPerYear] = {
    "Date_Month_January", "Date_Month_February", "Date_Month_March",     "Date_Month_April",
    "Date_Month_May",     "Date_Month_June",     "Date_Month_July",      "Date_Month_August",
    "Date_Month_September", "Date_Month_October", "Date_Month_November", "Date_Month_December",
};
constexpr const char* kMonthAbbreviationKeys[kMonthsPerYear] = {
    "Date_Month_JanuaryAbbr",   "Date_Month_FebruaryAbbr", "Date_Month_MarchAbbr",    "Date_Month_AprilAbbr",
    "Date_Month_MayAbbr",       "Date_Month_JuneAbbr",     "Date_Month_JulyAbbr",     "Date_Month_AugustAbbr",
    "Date_Month_SeptemberAbbr", "Date_Month_OctoberAbbr",  "Date_Month_NovemberAbbr", "Date_Month_DecemberAbbr",
};

// Null until start-up interns them, so a read before then sees no key.
constinit paString s_dayNames[kDaysPerWeek] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constinit paString s_dayAbbreviations[kDaysPerWeek] = {nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr};
constinit paString s_monthNames[kMonthsPerYear] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constinit paString s_monthAbbreviations[kMonthsPerYear] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const paString s_noKey(nullptr);

// Interns the four tables at start-up and releases them at exit: its
// destructor is the exit handler its initialiser registers.
class CalendarKeysLifetime {
 public:
  CalendarKeysLifetime() {
    Intern(s_dayNames, kDayKeys, kDaysPerWeek);
    Intern(s_dayAbbreviations, kDayAbbreviationKeys, kDaysPerWeek);
    Intern(s_monthNames, kMonthKeys, kMonthsPerYear);
    Intern(s_monthAbbreviations, kMonthAbbreviationKeys, kMonthsPerYear);
  }
  ~CalendarKeysLifetime() {
    for (paString* table : {s_dayNames, s_dayAbbreviations}) {
      for (int32_t i = 0; i < kDaysPerWeek; ++i) table[i].Reset();
    }
    for (paString* table : {s_monthNames, s_monthAbbreviations}) {
      for (int32_t i = 0; i < kMonthsPerYear; ++i) table[i].Reset();
    }
  }
  CalendarKeysLifetime(const CalendarKeysLifetime&) = delete;
  CalendarKeysLifetime& operator=(const CalendarKeysLifetime&) = delete;

 private:
  static void Intern(paString* table, const char* const* keys, int32_t count) {
    for (int32_t i = 0; i < count; ++i) table[i] = paString::FromCString(keys[i]);
  }
};

CalendarKeysLifetime s_calendarKeysLifetime;

// Index 1 to count of a table; the null string outside it.
const paString& KeyAt(const paString* table, int32_t count, int32_t index) {
  return index >= 1 && index <= count ? table[index - 1] : s_noKey;
}

// ---- Language queries ---------------------------------------------------------

int32_t NoLanguageChosen() { return paDateLanguage::kNoLanguage; }
int32_t EnglishByDefault() { return 0; }

std::atomic<paDateLanguage::Query> s_currentLanguage{&NoLanguageChosen};
std::atomic<paDateLanguage::Query> s_regionDefaultLanguage{&EnglishByDefault};

}  // namespace

// ---- Calendar arithmetic ------------------------------------------------------
// Sums are taken in 64 bits: 7 * week and year offsets of any 32-bit
// argument fit, so no argument overflows.

int32_t paDateTime::GetDaysInMonth(int32_t year, int32_t month) {
  if (month < 1 || month > kMonthsPerYear) return -1;
  return MonthLength(year, month);
}

int32_t paDateTime::GetMonthForWeek(int32_t week, int32_t year) {
  const int64_t day = int64_t{kDaysPerWeek} * week;
  int64_t monthStart = paIsLeapYear(year) ? 366 : 365;
  for (int32_t month = kMonthsPerYear; month >= 1; --month) {
    monthStart -= MonthLength(year, month);
    if (day >= monthStart) return month;
  }
  return 0;
}

int32_t paDateTime::GetDayForWeek(int32_t week, int32_t year) {
  int64_t day = int64_t{kDaysPerWeek} * week;
  for (int32_t month = 1; month <= kMonthsPerYear; ++month) {
    const int32_t length = MonthLength(year, month);
    if (length >= day) break;
    day -= length;
  }
  // Only weeks beyond any real calendar leave the 32-bit range.
  return ClampToInt32(day);
}

int32_t paDateTime::GetDayOfWeek(int32_t year, int32_t month, int32_t day) {
  if (month < 1 || month > kMonthsPerYear) return -1;
  // Whole centuries since 1600 move the weekday by 5 each (36524 days); the
  // years within the century by one each, plus one per leap year.
  int64_t years = int64_t{year} - 1600;
  int64_t centuries = 0;
  if (years >= 100) {
    centuries = 5 * (years / 100);
    years %= 100;
  }
  const int64_t k = years - 1;
  int64_t weekday = ((centuries % 7) + ((k + k / 4) % 7)) % 7;
  int64_t dayInYear = day;
  for (int32_t m = 1; m < month; ++m) dayInYear += MonthLength(year, m);
  weekday = (weekday + dayInYear % 7) % 7;
  // 2000 was a leap year although a century: the one 400-year correction.
  if (year > 2000) ++weekday;
  weekday = weekday % 7 - 1;
  return weekday < 0 ? 6 : static_cast<int32_t>(weekday);
}

// ---- Keys and language ----------------------------------------------------------

const paString& paCalendarKeys::GetDayName(int32_t day) { return KeyAt(s_dayNames, kDaysPerWeek, day); }
const paString& paCalendarKeys::GetDayAbbreviation(int32_t day) {
  return KeyAt(s_dayAbbreviations, kDaysPerWeek, day);
}
const paString& paCalendarKeys::GetMonthName(int32_t month) { return KeyAt(s_monthNames, kMonthsPerYear, month); }
const paString& paCalendarKeys::GetMonthAbbreviation(int32_t month) {
  return KeyAt(s_monthAbbreviations, kMonthsPerYear, month);
}

void paDateLanguage::SetQueries(Query currentLanguage, Query regionDefaultLanguage) {
  s_currentLanguage.store(currentLanguage ? currentLanguage : &NoLanguageChosen);
  s_regionDefaultLanguage.store(regionDefaultLanguage ? regionDefaultLanguage : &EnglishByDefault);
}

bool paDateLanguage::UsesYearMonthDay(int32_t language, int32_t regionDefaultLanguage) {
  if (language == kNoLanguage) language = regionDefaultLanguage;
  return language >= kFirstYearFirstLanguage && language <= kLastYearFirstLanguage;
}

bool paDateLanguage::CurrentLanguageUsesYearMonthDay() {
  const int32_t language = s_currentLanguage.load()();
  return UsesYearMonthDay(language, language == kNoLanguage ? s_regionDefaultLanguage.load()() : 0);
}

// ---- Lua faces --------------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_dayOfWeekRecord;

// Calendar arguments: any 32-bit integer (the functions accept them all);
// a fraction or a number beyond 32 bits is an argument error.
using Int32Argument = paLuaIntegerIn<INT32_MIN, INT32_MAX>;
// Key indexes: a key table has no entry outside them.
using DayIndex = paLuaIntegerIn<1, kDaysPerWeek>;
using MonthIndex = paLuaIntegerIn<1, kMonthsPerYear>;

int32_t DaysInMonth(Int32Argument year, Int32Argument month) {
  return paDateTime::GetDaysInMonth(static_cast<int32_t>(year), static_cast<int32_t>(month));
}
bool IsLeapYear(Int32Argument year) { return paIsLeapYear(static_cast<int32_t>(year)); }
int32_t MonthForWeek(Int32Argument week, Int32Argument year) {
  return paDateTime::GetMonthForWeek(static_cast<int32_t>(week), static_cast<int32_t>(year));
}
int32_t DayForWeek(Int32Argument week, Int32Argument year) {
  return paDateTime::GetDayForWeek(static_cast<int32_t>(week), static_cast<int32_t>(year));
}
paString DayName(DayIndex day) { return paCalendarKeys::GetDayName(static_cast<int32_t>(day)); }
paString DayAbbreviation(DayIndex day) { return paCalendarKeys::GetDayAbbreviation(static_cast<int32_t>(day)); }
paString MonthName(MonthIndex month) { return paCalendarKeys::GetMonthName(static_cast<int32_t>(month)); }
paString MonthAbbreviation(MonthIndex month) {
  return paCalendarKeys::GetMonthAbbreviation(static_cast<int32_t>(month));
}

void RegisterCalendar(lua_State* state) {
  paLua::EnumClass(state, &s_dayOfWeekRecord, "EDayOfWeek")
      .Add(EDayOfWeek::Monday, "Monday")
      .Add(EDayOfWeek::Tuesday, "Tuesday")
      .Add(EDayOfWeek::Wednesday, "Wednesday")
      .Add(EDayOfWeek::Thursday, "Thursday")
      .Add(EDayOfWeek::Friday, "Friday")
      .Add(EDayOfWeek::Saturday, "Saturday")
      .Add(EDayOfWeek::Sunday, "Sunday")
      .End(static_cast<int32_t>(EDayOfWeek::Count));

  paLua::PushNamespaceTable(state, "CDateTimeUtils");
  paLua::Namespace(state)
      .Function<&DaysInMonth>("getDaysInMonth")
      .Function<&IsLeapYear>("getIsLeapYear")
      .Function<&MonthForWeek>("getMonthForWeek")
      .Function<&DayForWeek>("getDayForWeek")
      .Function<&DayName>("getDayString")
      .Function<&DayAbbreviation>("getDayAbbrString")
      .Function<&MonthName>("getMonthString")
      .Function<&MonthAbbreviation>("getMonthAbbrString");
  lua_pop(state, 1);
}

void RegisterDateLanguageHelper(lua_State* state) {
  paLua::PushNamespaceTable(state, "NDateTimeLanguageHelper");
  paLua::Namespace(state).Function<&paDateLanguage::CurrentLanguageUsesYearMonthDay>("languageUsesYearMonthDay");
  lua_pop(state, 1);
}

paLuaBinder s_calendarBinder(&RegisterCalendar);
paLuaBinder s_dateLanguageBinder(&RegisterDateLanguageHelper);

}  // namespace

