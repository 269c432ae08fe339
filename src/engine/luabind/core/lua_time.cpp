#include <cmath>
#include <lua.hpp>
#include <optional>

#include "engine/core/runtime/time.h"
#include "engine/core/runtime/timer.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_time_argument.h"

// Time arguments are numbers of seconds or "Time" values alike (paLuaStack
// of paTime), so the members below are free functions over paTime rather
// than members read through the class's checked get.

namespace {

constinit paLuaClassRecord s_timeRecord;
constinit paLuaClassRecord s_timerRecord;
constinit paLuaClassRecord s_clockRecord;

// The class only gathers "get"; it has no objects.
struct ClockClass {};

// A count of microseconds that must be a 32-bit integer (a fraction is cut
// toward zero); a value beyond that range has no conversion and is refused.
struct Microseconds32 {
  int32_t m_value;
};

// A factor or divisor operand: a number as it is, a time as its seconds in
// single precision. NaN and the infinities are refused: no time comes of
// them.
struct Factor {
  float m_value;
};

// Seconds for a new time: a finite number.
struct FiniteSeconds {
  double m_value;
};

float CheckFactor(lua_State* state, int index, double value) {
  const auto factor = static_cast<float>(value);
  if (!std::isfinite(factor)) luaL_argerror(state, index, "factor must be a finite number");
  return factor;
}

}  // namespace

template <>
struct paLuaStack<Microseconds32> {
  static Microseconds32 Get(lua_State* state, int index) {
    const double value = luaL_checknumber(state, index);
    if (!(value > -2147483649.0 && value < 2147483648.0)) luaL_argerror(state, index, "expected a 32-bit integer");
    return {static_cast<int32_t>(value)};
  }
};

template <>
struct paLuaStack<Factor> {
  static Factor Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) return {CheckFactor(state, index, lua_tonumber(state, index))};
    return {CheckFactor(state, index, paLuaStack<paTime>::Get(state, index).ToSeconds())};
  }
};

// A plain number factor (lerp, offsets), finite.
struct NumberFactor {
  float m_value;
};

template <>
struct paLuaStack<NumberFactor> {
  static NumberFactor Get(lua_State* state, int index) {
    return {CheckFactor(state, index, luaL_checknumber(state, index))};
  }
};

template <>
struct paLuaStack<FiniteSeconds> {
  static FiniteSeconds Get(lua_State* state, int index) {
    const double seconds = luaL_checknumber(state, index);
    if (!std::isfinite(seconds)) luaL_argerror(state, index, "time in seconds must be finite");
    return {seconds};
  }
};

namespace {

paTime FromMicroseconds(Microseconds32 microseconds) { return paTime::FromMicroseconds(microseconds.m_value); }
double ToSeconds(paTime time) { return time.ToSeconds(); }
// The low 32 bits, signed.
int32_t ToMicroseconds(paTime time) { return static_cast<int32_t>(static_cast<uint64_t>(time.GetMicroseconds())); }

paTime CalculateTimeOffset(paTime a, paTime b, paTime base, NumberFactor factor, std::optional<paTime> limit) {
  return limit ? paTime::CalculateOffset(a, b, base, factor.m_value, *limit)
               : paTime::CalculateOffset(a, b, base, factor.m_value);
}
paTime Lerp(NumberFactor factor, paTime from, paTime to) { return paTime::Lerp(factor.m_value, from, to); }

paTime Abs(paTime time) { return time.Abs(); }
paTime Negate(paTime time) { return time.Negate(); }
paTime FromSeconds(FiniteSeconds seconds) { return paTime::FromSecondsDouble(seconds.m_value); }
paTime Divide(lua_State* state, paTime time, Factor divisor) {
  if (divisor.m_value == 0.0f) luaL_argerror(state, 2, "division by zero");
  return time.DivideBy(divisor.m_value);
}
bool Equal(paTime a, paTime b) { return a == b; }
bool Less(paTime a, paTime b) { return a < b; }
bool LessEqual(paTime a, paTime b) { return a <= b; }
paString ToText(paTime time) { return time.ToText(); }

// time * number scales the time; time * time scales by the second's seconds.
// A number may stand on either side, so the operands' types choose the
// reading.
int MultiplyFunction(lua_State* state) {
  if (lua_type(state, 1) == LUA_TNUMBER) {
    const float factor = CheckFactor(state, 1, lua_tonumber(state, 1));
    return paLua::PushTimeObject(state, paLuaStack<paTime>::Get(state, 2).MultiplyBy(factor));
  }
  const paTime time = paLuaStack<paTime>::Get(state, 1);
  return paLua::PushTimeObject(state, time.MultiplyBy(paLuaStack<Factor>::Get(state, 2).m_value));
}

paLuaBinder s_clockBinder(&paLua::RegisterClock);
paLuaBinder s_timerBinder(&paLua::RegisterTimer);
paLuaBinder s_timeBinder(&paLua::RegisterTime);

}  // namespace

namespace paLua {

paLuaClassRecord* GetTimeRecord() { return &s_timeRecord; }
paLuaClassRecord* GetTimerRecord() { return &s_timerRecord; }

// Calling the class makes zero time whatever the arguments.
void RegisterTime(lua_State* state) {
  SetTimeClassRecord(&s_timeRecord);
  ValueClass<paTime>(state, &s_timeRecord, "Time")
      .Constructor<>()
      .Function<&paTime::CurrentTime>("CurrentTime")
      .Function<&FromSeconds>("FromSeconds")
      .Function<&FromMicroseconds>("FromMicroseconds")
      .Function<&ToSeconds>("ToSeconds")
      .Function<&ToMicroseconds>("ToMicroseconds")
      .Function<&paTime::Zero>("ZeroTime")
      .Function<&paTime::Null>("NullTime")
      .Function<&paTime::Maximum>("MaxTime")
      .Function<&paTime::LargeNegative>("LargeNegativeTime")
      .Function<&CalculateTimeOffset>("CalculateTimeOffset")
      .Function<&Abs>("abs")
      .Function<&Lerp>("lerp")
      .Function<&paTime::Max>("max")
      .Function<&paTime::Min>("min")
      .Function<&paTime::Clamp>("clampValue")
      .Metamethod<&paTime::WrappingAdd>("__add")
      .Metamethod<&paTime::WrappingSubtract>("__sub")
      .Metamethod("__mul", MultiplyFunction)
      .Metamethod<&Divide>("__div")
      .Metamethod<&Negate>("__unm")
      .Metamethod<&Equal>("__eq")
      .Metamethod<&Less>("__lt")
      .Metamethod<&LessEqual>("__le")
      .Metamethod<&ToText>("__tostring")
      .Metamethod<&ToText>("__towatch")
      .End();
}

// An owned stopwatch started when made.
void RegisterTimer(lua_State* state) {
  OwnedClass<paTimer>(state, &s_timerRecord, "CTimer").Method<&paTimer::GetElapsedSeconds>("getElapsed").End();
}

// "get" is called as CTime.get() or CTime:get(); the arguments are ignored.
void RegisterClock(lua_State* state) {
  ReferenceClass<ClockClass>(state, &s_clockRecord, "CTime").Function<&paGetTimeSeconds>("get").End();
}

}  // namespace paLua
