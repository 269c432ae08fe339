#include "engine/luabind/lua_large_int.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_largeIntRecord;

constexpr int64_t kDecimalDisplayLimit = 1000000;

// The second operand of "+" and "-": a Lua number or a LargeInt.
struct Operand {
  int64_t m_value;
};
// A Lua number argument as a 64-bit integer.
struct WholeNumber {
  int64_t m_value;
};

}  // namespace

template <>
struct paLuaStack<Operand> {
  static Operand Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) return {paLua::CheckNumberAsInt64(state, index)};
    return {paLua::CheckLargeInt(state, index)};
  }
};
template <>
struct paLuaStack<WholeNumber> {
  static WholeNumber Get(lua_State* state, int index) { return {paLua::CheckNumberAsInt64(state, index)}; }
};

namespace {

paLuaLargeInt FromNumber(WholeNumber number) { return {number.m_value}; }
paLuaLargeInt FromLowHigh(paLuaLargeInt lo, paLuaLargeInt hi) {
  return {paLua::LargeIntFromLowHigh(lo.m_value, hi.m_value)};
}
paLuaLargeInt FromLowMidHigh(paLuaLargeInt lo, paLuaLargeInt mid, paLuaLargeInt hi) {
  return {paLua::LargeIntFromLowMidHigh(lo.m_value, mid.m_value, hi.m_value)};
}
double ToNumber(paLuaLargeInt value) { return paLua::LargeIntToNumber(value.m_value); }
paLuaLargeInt Add(paLuaLargeInt a, Operand b) { return {paLua::LargeIntAdd(a.m_value, b.m_value)}; }
paLuaLargeInt Subtract(paLuaLargeInt a, Operand b) { return {paLua::LargeIntSubtract(a.m_value, b.m_value)}; }
paLuaLargeInt Negate(paLuaLargeInt a) { return {paLua::LargeIntNegate(a.m_value)}; }
bool Equal(paLuaLargeInt a, paLuaLargeInt b) { return a.m_value == b.m_value; }
bool Less(paLuaLargeInt a, paLuaLargeInt b) { return a.m_value < b.m_value; }
bool LessEqual(paLuaLargeInt a, paLuaLargeInt b) { return a.m_value <= b.m_value; }

paFixedString WatchText(Operand value) {
  paFixedString text;
  if (value.m_value >= -kDecimalDisplayLimit && value.m_value <= kDecimalDisplayLimit) {
    text.Format("LargeInt: %" PRId64, value.m_value);
  } else {
    text.Format("LargeInt: 0x%" PRIX64, static_cast<uint64_t>(value.m_value));
  }
  return text;
}

paFixedString DecimalText(Operand value) {
  paFixedString text;
  text.Format("%" PRId64, value.m_value);
  return text;
}

paLuaBinder s_largeIntBinder(&paLua::RegisterLargeInt);

}  // namespace

namespace paLua {

bool LargeIntFromNumber(double number, int64_t& out) {
  // Both bounds are powers of two, exact as doubles; NaN fails both tests.
  constexpr double kLowest = -9223372036854775808.0;
  constexpr double kBeyondHighest = 9223372036854775808.0;
  if (!(number >= kLowest && number < kBeyondHighest)) return false;
  out = static_cast<int64_t>(number);
  return true;
}

double LargeIntToNumber(int64_t value) { return static_cast<double>(value); }

int64_t LargeIntFromLowHigh(int64_t lo, int64_t hi) {
  return static_cast<int64_t>((static_cast<uint64_t>(lo) & 0xFFFFFFFFull) | (static_cast<uint64_t>(hi) << 32));
}

int64_t LargeIntFromLowMidHigh(int64_t lo, int64_t mid, int64_t hi) {
  return static_cast<int64_t>((static_cast<uint64_t>(lo) & 0xFFFFFFFFull) |
                              ((static_cast<uint64_t>(mid) & 0xFFFFull) << 32) | (static_cast<uint64_t>(hi) << 48));
}

int64_t LargeIntAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t LargeIntSubtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

int64_t LargeIntNegate(int64_t a) { return static_cast<int64_t>(0ull - static_cast<uint64_t>(a)); }

paLuaClassRecord* GetLargeIntRecord() { return &s_largeIntRecord; }

int64_t CheckLargeInt(lua_State* state, int index) {
  int64_t value;
  memcpy(&value, CheckObject(state, &s_largeIntRecord, index), sizeof(value));
  return value;
}

void PushLargeInt(lua_State* state, int64_t value) {
  void* storage = NewValueObject(state, &s_largeIntRecord, sizeof(int64_t), 0);
  memcpy(storage, &value, sizeof(value));
}

int64_t CheckNumberAsInt64(lua_State* state, int index) {
  int64_t value = 0;
  if (!paLua::LargeIntFromNumber(luaL_checknumber(state, index), value)) {
    luaL_argerror(state, index, "number has no 64-bit integer value");
  }
  return value;
}

void RegisterLargeInt(lua_State* state) {
  ValueClass<paLuaLargeInt>(state, &s_largeIntRecord, "LargeInt")
      .Flag(1)
      .Constructor<>()  // whatever the arguments, 0: values come from the named constructors
      .Function<&FromNumber>("FromNumber")
      .Function<&FromLowHigh>("FromLowHigh")
      .Function<&FromLowMidHigh>("FromLowMidHigh")
      .Method<&ToNumber>("toNumber")
      .Metamethod<&Add>("__add")
      .Metamethod<&Subtract>("__sub")
      .Metamethod<&Negate>("__unm")
      .Metamethod<&Equal>("__eq")
      .Metamethod<&Less>("__lt")
      .Metamethod<&LessEqual>("__le")
      .Metamethod<&WatchText>("__towatch")
      .Metamethod<&DecimalText>("__tostring")
      .End();
}

}  // namespace paLua
