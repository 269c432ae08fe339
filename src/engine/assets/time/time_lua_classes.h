#pragma once

#include "engine/assets/time/date_time.h"
#include "engine/assets/time/utc_time.h"
#include "engine/luabind/lua_stack.h"

// The Lua value classes "UTCTime" and "CDateTime": their records, so that
// bound signatures read and push paUtcTime and paDateTime.
namespace paLua {

paLuaClassRecord* GetUtcTimeRecord();
paLuaClassRecord* GetDateTimeRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<paUtcTime> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetUtcTimeRecord(); }
};
template <>
struct paLuaClassOf<paDateTime> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDateTimeRecord(); }
};
