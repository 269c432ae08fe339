#include <cmath>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/core/runtime/time.h"
#include "engine/core/runtime/timer.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

constinit paLuaClassRecord s_timeRecord;
constinit paLuaClassRecord s_timerRecord;
constinit paLuaClassRecord s_clockRecord;

// Script arithmetic wraps rather than overflowing: MaxTime + 1 is some time,
// never undefined behaviour.
paTime WrappingAdd(paTime a, paTime b) {
  return paTime(
      static_cast<int64_t>(static_cast<uint64_t>(a.GetMicroseconds()) + static_cast<uint64_t>(b.GetMicroseconds())));
}

paTime WrappingSubtract(paTime a, paTime b) {
  return paTime(
      static_cast<int64_t>(static_cast<uint64_t>(a.GetMicroseconds()) - static_cast<uint64_t>(b.GetMicroseconds())));
}

paTime CheckTime(lua_State* state, int index) {
  paTime time;
  paLua::ToTime(state, index, time);
  return time;
}

float CheckFactor(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

// A factor or divisor operand: a number as it is, a time as its seconds in
// single precision.
float CheckFactorOrTime(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TNUMBER) return static_cast<float>(lua_tonumber(state, index));
  return static_cast<float>(CheckTime(state, index).ToSeconds());
}

int PushTimeResult(lua_State* state, paTime time) {
  paLua::PushTime(state, time);
  return 1;
}

void* GetTimeValue(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, sizeof(paTime));
  return object;
}

int PushTimeCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  memcpy(paLua::NewValueObject(state, record, sizeof(paTime), 0), object, sizeof(paTime));
  return 1;
}

int TimeSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(paTime); }

void* TimeAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewValueObject(state, record, size, metatableIndex);
}

// Calling the class makes zero time whatever the arguments.
void TimeConstruct(lua_State*, paLuaClassRecord*, void* storage, int, int) {
  const paTime zero = paTime::Zero();
  memcpy(storage, &zero, sizeof(zero));
}

void ConstructFinish(lua_State*, paLuaClassRecord*, void*) {}

int CurrentTimeFunction(lua_State* state) { return PushTimeResult(state, paTime::CurrentTime()); }

int FromSecondsFunction(lua_State* state) {
  return PushTimeResult(state, paTime::FromSecondsDouble(luaL_checknumber(state, 1)));
}

// The count must be a 32-bit integer (a fraction is cut toward zero); a
// value beyond that range has no conversion and is refused.
int FromMicrosecondsFunction(lua_State* state) {
  const double value = luaL_checknumber(state, 1);
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    return luaL_argerror(state, 1, "expected a 32-bit integer");
  }
  return PushTimeResult(state, paTime::FromMicroseconds(static_cast<int32_t>(value)));
}

int ToSecondsFunction(lua_State* state) {
  lua_pushnumber(state, CheckTime(state, 1).ToSeconds());
  return 1;
}

// The low 32 bits, signed.
int ToMicrosecondsFunction(lua_State* state) {
  const uint64_t bits = static_cast<uint64_t>(CheckTime(state, 1).GetMicroseconds());
  lua_pushnumber(state, static_cast<lua_Number>(static_cast<int32_t>(static_cast<uint32_t>(bits))));
  return 1;
}

int ZeroTimeFunction(lua_State* state) { return PushTimeResult(state, paTime::Zero()); }
int NullTimeFunction(lua_State* state) { return PushTimeResult(state, paTime::Null()); }
int MaxTimeFunction(lua_State* state) { return PushTimeResult(state, paTime::Maximum()); }
int LargeNegativeTimeFunction(lua_State* state) { return PushTimeResult(state, paTime::LargeNegative()); }

// (a, b, base, factor [, limit]): base + (a - b) scaled by the factor, the
// offset first held to 0 to limit when a limit is given (0 wins over a
// negative limit).
int CalculateTimeOffsetFunction(lua_State* state) {
  const paTime a = CheckTime(state, 1);
  const paTime b = CheckTime(state, 2);
  const paTime base = CheckTime(state, 3);
  const float factor = CheckFactor(state, 4);
  paLuaOptional<paTime> limit;
  paLua::ToOptionalTime(state, 5, limit);
  paTime offset = WrappingSubtract(a, b);
  if (limit.m_present) offset = paTime::Max(paTime::Min(offset, limit.m_value), paTime::Zero());
  return PushTimeResult(state, WrappingAdd(base, paTime::FromSecondsDouble(offset.ToSeconds() * factor)));
}

int AbsFunction(lua_State* state) { return PushTimeResult(state, CheckTime(state, 1).Abs()); }

int LerpFunction(lua_State* state) {
  const float factor = CheckFactor(state, 1);
  const paTime from = CheckTime(state, 2);
  const paTime to = CheckTime(state, 3);
  return PushTimeResult(state,
                        WrappingAdd(from, paTime::FromSecondsDouble(WrappingSubtract(to, from).ToSeconds() * factor)));
}

int MaxFunction(lua_State* state) {
  return PushTimeResult(state, paTime::Max(CheckTime(state, 1), CheckTime(state, 2)));
}
int MinFunction(lua_State* state) {
  return PushTimeResult(state, paTime::Min(CheckTime(state, 1), CheckTime(state, 2)));
}

// max(min(value, high), low): with low above high the answer is low.
int ClampValueFunction(lua_State* state) {
  const paTime value = CheckTime(state, 1);
  const paTime low = CheckTime(state, 2);
  const paTime high = CheckTime(state, 3);
  return PushTimeResult(state, paTime::Max(paTime::Min(value, high), low));
}

int AddFunction(lua_State* state) {
  return PushTimeResult(state, WrappingAdd(CheckTime(state, 1), CheckTime(state, 2)));
}

int SubtractFunction(lua_State* state) {
  return PushTimeResult(state, WrappingSubtract(CheckTime(state, 1), CheckTime(state, 2)));
}

// time * number scales the time; time * time scales by the second's seconds.
// A number may stand on either side.
int MultiplyFunction(lua_State* state) {
  if (lua_type(state, 1) == LUA_TNUMBER) {
    const float factor = static_cast<float>(lua_tonumber(state, 1));
    return PushTimeResult(state, CheckTime(state, 2).MultiplyBy(factor));
  }
  const paTime time = CheckTime(state, 1);
  return PushTimeResult(state, time.MultiplyBy(CheckFactorOrTime(state, 2)));
}

int DivideFunction(lua_State* state) {
  const paTime time = CheckTime(state, 1);
  return PushTimeResult(state, time.DivideBy(CheckFactorOrTime(state, 2)));
}

int NegateFunction(lua_State* state) { return PushTimeResult(state, CheckTime(state, 1).Negate()); }

int EqualFunction(lua_State* state) {
  lua_pushboolean(state, CheckTime(state, 1) == CheckTime(state, 2));
  return 1;
}

int LessFunction(lua_State* state) {
  lua_pushboolean(state, CheckTime(state, 1) < CheckTime(state, 2));
  return 1;
}

int LessEqualFunction(lua_State* state) {
  lua_pushboolean(state, CheckTime(state, 1) <= CheckTime(state, 2));
  return 1;
}

int ToStringFunction(lua_State* state) {
  const paTime time = CheckTime(state, 1);
  {
    const paString text = time.ToText();
    lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
  }
  return 1;
}

// CTimer.

void TimerConstruct(lua_State*, paLuaClassRecord*, void* storage, int, int) { ::new (storage) paTimer(); }

void TimerDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<paTimer*>(object)); }

int TimerSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(paTimer); }

void* TimerAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

int GetElapsedFunction(lua_State* state) {
  const auto* timer = static_cast<const paTimer*>(paLua::CheckObject(state, &s_timerRecord, 1));
  lua_pushnumber(state, timer->GetElapsedSeconds());
  return 1;
}

// CTime: "get" is called as CTime.get() or CTime:get(); the arguments are
// ignored.
int ClockGetFunction(lua_State* state) {
  lua_pushnumber(state, paGetTimeSeconds());
  return 1;
}

paLuaBinder s_clockBinder(&paLua::RegisterClock);
paLuaBinder s_timerBinder(&paLua::RegisterTimer);
paLuaBinder s_timeBinder(&paLua::RegisterTime);

}  // namespace

using paLuaCoreDetail::BeginReferenceClass;
using paLuaCoreDetail::EndClass;
using paLuaCoreDetail::SetFunction;

namespace paLua {

paLuaClassRecord* GetTimeRecord() { return &s_timeRecord; }
paLuaClassRecord* GetTimerRecord() { return &s_timerRecord; }

void PushTime(lua_State* state, paTime time) {
  memcpy(NewValueObject(state, &s_timeRecord, sizeof(paTime), 0), &time, sizeof(time));
}

void RegisterTime(lua_State* state) {
  paLuaClassRecord* record = &s_timeRecord;
  record->m_alignment = alignof(paTime);
  record->m_size = sizeof(paTime);
  record->m_ctorArgCount = 0;
  lua_pushlightuserdata(state, record);
  RegisterClass(state, "Time", false);
  record->m_kind = kLuaKindValue;
  record->m_getSelf = GetTimeValue;
  record->m_push = PushTimeCopy;
  record->m_ctorSize = TimeSize;
  record->m_ctorAllocate = TimeAllocate;
  record->m_ctorConstruct = TimeConstruct;
  record->m_ctorFinish = ConstructFinish;
  SetConstructor(state, record);
  SetTimeClassRecord(record);

  SetFunction(state, "CurrentTime", CurrentTimeFunction);
  SetFunction(state, "FromSeconds", FromSecondsFunction);
  SetFunction(state, "FromMicroseconds", FromMicrosecondsFunction);
  SetFunction(state, "ToSeconds", ToSecondsFunction);
  SetFunction(state, "ToMicroseconds", ToMicrosecondsFunction);
  SetFunction(state, "ZeroTime", ZeroTimeFunction);
  SetFunction(state, "NullTime", NullTimeFunction);
  SetFunction(state, "MaxTime", MaxTimeFunction);
  SetFunction(state, "LargeNegativeTime", LargeNegativeTimeFunction);
  SetFunction(state, "CalculateTimeOffset", CalculateTimeOffsetFunction);
  SetFunction(state, "abs", AbsFunction);
  SetFunction(state, "lerp", LerpFunction);
  SetFunction(state, "max", MaxFunction);
  SetFunction(state, "min", MinFunction);
  SetFunction(state, "clampValue", ClampValueFunction);
  SetFunction(state, "__add", AddFunction);
  SetFunction(state, "__sub", SubtractFunction);
  SetFunction(state, "__mul", MultiplyFunction);
  SetFunction(state, "__div", DivideFunction);
  SetFunction(state, "__unm", NegateFunction);
  SetFunction(state, "__eq", EqualFunction);
  SetFunction(state, "__lt", LessFunction);
  SetFunction(state, "__le", LessEqualFunction);
  SetFunction(state, "__tostring", ToStringFunction);
  SetFunction(state, "__towatch", ToStringFunction);
  EndClass(state, "Time");
}

void RegisterTimer(lua_State* state) {
  paLuaClassRecord* record = &s_timerRecord;
  BeginReferenceClass(state, record, "CTimer", sizeof(paTimer), alignof(paTimer));
  record->m_ctorArgCount = 0;
  record->m_ctorSize = TimerSize;
  record->m_ctorAllocate = TimerAllocate;
  record->m_ctorConstruct = TimerConstruct;
  record->m_ctorFinish = ConstructFinish;
  record->m_destroy = TimerDestroy;
  SetConstructor(state, record);
  SetFunction(state, "getElapsed", GetElapsedFunction);
  EndClass(state, "CTimer");
}

void RegisterClock(lua_State* state) {
  BeginReferenceClass(state, &s_clockRecord, "CTime", 1, 8);
  SetFunction(state, "get", ClockGetFunction);
  EndClass(state, "CTime");
}

}  // namespace paLua
