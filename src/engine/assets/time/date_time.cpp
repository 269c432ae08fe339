#include "engine/assets/time/date_time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <lua.hpp>
#include <optional>

#include "engine/assets/time/time_lua_classes.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

static_assert(sizeof(time_t) == 8, "seconds since 1970 of every dated instant fit the C library's time");

namespace {

constexpr int32_t kFirstValidYear = 1601;
constexpr int32_t kLastValidYear = 30827;
constexpr int32_t kIsoTextMinimumLength = 19;

constexpr const char* kWeekdayNames[kDaysPerWeek] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                     "THURSDAY", "FRIDAY", "SATURDAY"};

paDateTime FromCalendarFields(const tm& fields, uint16_t milliseconds) {
  paDateTime time;
  time.m_year = static_cast<uint16_t>(fields.tm_year + 1900);
  time.m_month = static_cast<uint16_t>(fields.tm_mon + 1);
  time.m_dayOfWeek = static_cast<uint16_t>(fields.tm_wday);
  time.m_day = static_cast<uint16_t>(fields.tm_mday);
  time.m_hour = static_cast<uint16_t>(fields.tm_hour);
  time.m_minute = static_cast<uint16_t>(fields.tm_min);
  time.m_second = static_cast<uint16_t>(fields.tm_sec);
  time.m_milliseconds = milliseconds;
  return time;
}

tm ToCalendarFields(const paDateTime& time) {
  tm fields{};
  fields.tm_year = int32_t{time.m_year} - 1900;
  fields.tm_mon = int32_t{time.m_month} - 1;
  fields.tm_mday = time.m_day;
  fields.tm_hour = time.m_hour;
  fields.tm_min = time.m_minute;
  fields.tm_sec = time.m_second;
  fields.tm_isdst = -1;
  return fields;
}

// mktime of the fields as local time; false when the C library cannot
// convert them (-1 is also a real answer, one second before 1970).
bool LocalFieldsToSeconds(tm& fields, int64_t& seconds) {
  fields.tm_wday = -1;
  const time_t converted = mktime(&fields);
  if (converted == static_cast<time_t>(-1) && fields.tm_wday == -1) return false;
  seconds = converted;
  return true;
}

}  // namespace

paDateTime paDateTime::FromUtcSeconds(paUtcTime time) {
  int64_t seconds = time.m_seconds;
  if (seconds < paUtcTime::kEarliestDatedSeconds) seconds = paUtcTime::kEarliestDatedSeconds;
  if (seconds > paUtcTime::kLatestDatedSeconds) seconds = paUtcTime::kLatestDatedSeconds;
  const time_t instant = seconds;
  tm fields{};
  // Within the dated range the local fields always exist; should the zone
  // rules fail, UTC is the one calendar time left to give.
  if (!localtime_r(&instant, &fields)) gmtime_r(&instant, &fields);
  return FromCalendarFields(fields, 0);
}

bool paDateTime::FromIsoString(const char* text, paDateTime& out) {
  if (!text || strnlen(text, kIsoTextMinimumLength) < static_cast<size_t>(kIsoTextMinimumLength)) return false;
  constexpr int kPositions[6] = {0, 5, 8, 11, 14, 17};
  long numbers[6];
  for (int i = 0; i < 6; ++i) {
    numbers[i] = strtol(text + kPositions[i], nullptr, 10);
    // Anything beyond 16 bits is no field of a valid time.
    if (numbers[i] < 0 || numbers[i] > UINT16_MAX) return false;
  }
  paDateTime utc;
  utc.m_year = static_cast<uint16_t>(numbers[0]);
  utc.m_month = static_cast<uint16_t>(numbers[1]);
  utc.m_day = static_cast<uint16_t>(numbers[2]);
  utc.m_hour = static_cast<uint16_t>(numbers[3]);
  utc.m_minute = static_cast<uint16_t>(numbers[4]);
  utc.m_second = static_cast<uint16_t>(numbers[5]);
  if (!utc.IsValid()) return false;
  tm fields = ToCalendarFields(utc);
  fields.tm_isdst = 0;
  out = FromUtcSeconds(paUtcTime{static_cast<int64_t>(timegm(&fields))});
  return true;
}

int64_t paDateTime::ToSeconds() const {
  tm fields = ToCalendarFields(*this);
  int64_t seconds = -1;
  return LocalFieldsToSeconds(fields, seconds) ? seconds : -1;
}

bool paDateTime::ConvertToUtc() {
  if (!IsValid()) return false;
  tm fields = ToCalendarFields(*this);
  int64_t seconds = 0;
  if (!LocalFieldsToSeconds(fields, seconds)) return false;
  const time_t instant = seconds;
  tm utc{};
  if (!gmtime_r(&instant, &utc)) return false;
  *this = FromCalendarFields(utc, m_milliseconds);
  return true;
}

int32_t paDateTime::GetDayOfYear() const {
  const int32_t months = m_month < kMonthsPerYear ? m_month : kMonthsPerYear;
  int32_t day = m_day;
  for (int32_t month = 0; month < months; ++month) day += kCommonYearMonthLengths[month];
  if ((m_year & 3) == 0 && m_month > 2) ++day;
  return day;
}

bool paDateTime::IsValid() const {
  return m_year >= kFirstValidYear && m_year <= kLastValidYear && m_month >= 1 && m_month <= kMonthsPerYear &&
         m_day >= 1 && m_day <= GetDaysInMonth(m_year, m_month) && m_hour < 24 && m_minute < 60 && m_second < 60 &&
         m_milliseconds < 1000;
}

paString paDateTime::ToString() const {
  const char* weekday = m_dayOfWeek < kDaysPerWeek ? kWeekdayNames[m_dayOfWeek] : "?";
  char text[64];
  snprintf(text, sizeof(text), "%s - %04d/%02d/%02d - %02d:%02d:%02d", weekday, m_year, m_month, m_day, m_hour,
           m_minute, m_second);
  return paString::FromCString(text);
}

paString paFormatLocalDateTime(paUtcTime time) {
  const paDateTime local = paDateTime::FromUtcSeconds(time);
  const int32_t hour = local.m_hour <= 12 ? local.m_hour : local.m_hour - 12;
  char text[48];
  snprintf(text, sizeof(text), "%02d/%02d/%04d %d:%02d%s", local.m_day, local.m_month, local.m_year, hour,
           local.m_minute, local.m_hour < 12 ? "am" : "pm");
  return paString::FromCString(text);
}

paString paFormatLocalTimeStamp(paUtcTime time) {
  const paDateTime local = paDateTime::FromUtcSeconds(time);
  char text[48];
  snprintf(text, sizeof(text), "%04d-%02d-%02d_%02d-%02d-%02d", local.m_year, local.m_month, local.m_day,
           local.m_hour, local.m_minute, local.m_second);
  return paString::FromCString(text);
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_dateTimeRecord;

// CDateTime(t): the local calendar time of a "UTCTime". An instant with no
// calendar date is an argument error rather than a date held to the range's
// end.
void ConstructFromUtc(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paUtcTime time = paLuaStack<paUtcTime>::Get(state, first);
  if (!time.HasCalendarDate()) luaL_argerror(state, first, "time outside the years 1601 to 30827");
  ::new (storage) paDateTime(paDateTime::FromUtcSeconds(time));
}

// nil for a text that is too short or holds no valid calendar time.
std::optional<paDateTime> FromIsoString(const char* text) {
  paDateTime time;
  if (!paDateTime::FromIsoString(text, time)) return std::nullopt;
  return time;
}

int32_t GetYear(const paDateTime& time) { return time.m_year; }
int32_t GetMonth(const paDateTime& time) { return time.m_month; }
int32_t GetDay(const paDateTime& time) { return time.m_day; }
int32_t GetHour(const paDateTime& time) { return time.m_hour; }
int32_t GetMinute(const paDateTime& time) { return time.m_minute; }
int32_t GetSecond(const paDateTime& time) { return time.m_second; }
int32_t GetWeekDay(const paDateTime& time) { return time.m_dayOfWeek; }
paLuaLargeInt ToLargeInt(const paDateTime& time) { return {time.ToSeconds()}; }
// The fields stay as they are when they cannot be converted.
void ConvertToUtc(paDateTime& time) { static_cast<void>(time.ConvertToUtc()); }

void RegisterDateTime(lua_State* state) {
  paLua::ValueClass<paDateTime>(state, &s_dateTimeRecord, "CDateTime")
      .Construct(&ConstructFromUtc, 1)
      .Function<&FromIsoString>("constructFromISOString")
      .Metamethod<&paDateTime::ToString>("__tostring")
      .Method<&GetYear>("getYear")
      .Method<&GetMonth>("getMonth")
      .Method<&GetDay>("getDay")
      .Method<&GetHour>("getHour")
      .Method<&GetMinute>("getMinute")
      .Method<&GetSecond>("getSecond")
      .Method<&GetWeekDay>("getWeekDay")
      .Method<&paDateTime::GetDayOfYear>("getDayOfYear")
      .Method<&paDateTime::GetWeekOfYear>("getWeekOfYear")
      .Method<&ConvertToUtc>("convertToUTC")
      .Method<&ToLargeInt>("toLargeInt")
      .End();
}

paLuaBinder s_dateTimeBinder(&RegisterDateTime);

}  // namespace

paLuaClassRecord* paLua::GetDateTimeRecord() { return &s_dateTimeRecord; }
