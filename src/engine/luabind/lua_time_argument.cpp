#include "engine/luabind/lua_time_argument.h"

#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object_cast.h"

namespace {

paLuaClassRecord* s_timeRecord = nullptr;

}  // namespace

namespace paLua {

void SetTimeClassRecord(paLuaClassRecord* record) { s_timeRecord = record; }
paLuaClassRecord* GetTimeClassRecord() { return s_timeRecord; }

void ToTime(lua_State* state, int index, paTime& out) {
  if (lua_isnumber(state, index)) {
    // NaN and the infinities have no count of microseconds.
    const lua_Number seconds = lua_tonumber(state, index);
    if (!std::isfinite(seconds)) luaL_argerror(state, index, "time in seconds must be finite");
    out = paTime::FromSecondsDouble(seconds);
    return;
  }
  if (!s_timeRecord) {
    luaL_typerror(state, index, "Time");
    return;
  }
  int64_t microseconds;
  memcpy(&microseconds, CheckObject(state, s_timeRecord, index), sizeof(microseconds));
  out = paTime::FromMicroseconds(microseconds);
}

void ToOptionalTime(lua_State* state, int index, paLuaOptional<paTime>& out) {
  if (lua_isnoneornil(state, index)) {
    out = paLuaOptional<paTime>();
    return;
  }
  ToTime(state, index, out.m_value);
  out.m_present = true;
}

}  // namespace paLua
