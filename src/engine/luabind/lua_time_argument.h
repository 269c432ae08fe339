#pragma once

#include "engine/core/runtime/time.h"

struct lua_State;
struct paLuaClassRecord;

// An optional argument as engine records keep it: nil or a missing argument
// means absent.
template <typename Value>
struct paLuaOptional {
  Value m_value{};
  bool m_present = false;
};

namespace paLua {

// The record of the "Time" value class, whose payload is a signed 64-bit
// count of microseconds. Its registrar installs it; until then only numbers
// are accepted as times.
void SetTimeClassRecord(paLuaClassRecord* record);
paLuaClassRecord* GetTimeClassRecord();

// A time argument: a number (or numeric string) of seconds, rounded to
// microseconds, or a "Time" value (the Lua type error naming "Time"
// otherwise).
void ToTime(lua_State* state, int index, paTime& out);
// The same; nil or a missing argument gives {0, absent}.
void ToOptionalTime(lua_State* state, int index, paLuaOptional<paTime>& out);

}  // namespace paLua
