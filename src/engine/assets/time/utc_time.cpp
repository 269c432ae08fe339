#include "engine/assets/time/utc_time.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <lua.hpp>

#include "engine/assets/time/date_time.h"
#include "engine/assets/time/time_lua_classes.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

paString paUtcTime::ToString() const {
  char text[24];
  snprintf(text, sizeof(text), "%" PRId64, m_seconds);
  return paString::FromCString(text);
}

paString paUtcTime::ToLocalString() const { return paDateTime::FromUtcSeconds(*this).ToString(); }

bool paUtcTime::TryDifference(paUtcTime a, paUtcTime b, paTime& out) {
  int64_t seconds = 0;
  int64_t microseconds = 0;
  if (__builtin_sub_overflow(a.m_seconds, b.m_seconds, &seconds)) return false;
  if (__builtin_mul_overflow(seconds, paTime::kMicrosecondsPerSecond, &microseconds)) return false;
  out = paTime::FromMicroseconds(microseconds);
  return true;
}

paTime paUtcTime::Difference(paUtcTime a, paUtcTime b) {
  paTime difference;
  if (TryDifference(a, b, difference)) return difference;
  return a < b ? paTime::FromMicroseconds(INT64_MIN) : paTime::Maximum();
}

paUtcTime paTimeNowUtc() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // tv_nsec is never negative, so tv_sec is the whole seconds rounded down.
  return paUtcTime{static_cast<int64_t>(now.tv_sec)};
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_utcTimeRecord;

paUtcTime FromLargeInt(paLuaLargeInt seconds) { return paUtcTime{seconds.m_value}; }
paLuaLargeInt ToLargeInt(const paUtcTime& time) { return {time.m_seconds}; }
bool Less(const paUtcTime& a, const paUtcTime& b) { return a < b; }

// a - b as a "Time"; a difference that no Time holds is an error rather
// than a wrapped or held value.
paTime Subtract(lua_State* state, const paUtcTime& a, const paUtcTime& b) {
  paTime difference;
  if (!paUtcTime::TryDifference(a, b, difference)) luaL_error(state, "UTCTime difference out of the range of Time");
  return difference;
}

void RegisterUtcTime(lua_State* state) {
  paLua::ValueClass<paUtcTime>(state, &s_utcTimeRecord, "UTCTime")
      .Function<&paTimeNowUtc>("now")
      .Function<&FromLargeInt>("FromLargeInt")
      .Method<&ToLargeInt>("toLargeInt")
      .Metamethod<&paUtcTime::ToString>("__tostring")
      .Metamethod<&paUtcTime::ToLocalString>("__towatch")
      .Metamethod<&Subtract>("__sub")
      .Metamethod<&Less>("__lt")
      .End();
}

paLuaBinder s_utcTimeBinder(&RegisterUtcTime);

}  // namespace

paLuaClassRecord* paLua::GetUtcTimeRecord() { return &s_utcTimeRecord; }
