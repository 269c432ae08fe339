#include "engine/luabind/lua_large_int.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constinit paLuaClassRecord s_largeIntRecord;

constexpr int64_t kDecimalDisplayLimit = 1000000;

void* GetLargeInt(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, sizeof(int64_t));
  return object;
}

int PushLargeIntCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  void* storage = paLua::NewValueObject(state, record, sizeof(int64_t), 0);
  memcpy(storage, object, sizeof(int64_t));
  return 1;
}

int ConstructorSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(int64_t); }

void* ConstructorAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewValueObject(state, record, size, metatableIndex);
}

// Whatever the arguments, a constructed LargeInt holds 0: values come from the
// named constructors.
void ConstructorBuild(lua_State*, paLuaClassRecord*, void* storage, int, int) {
  const int64_t zero = 0;
  memcpy(storage, &zero, sizeof(zero));
}

void ConstructorFinish(lua_State*, paLuaClassRecord*, void*) {}

// The second operand of "+" and "-": a Lua number or a LargeInt.
int64_t CheckOperand(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TNUMBER) return paLua::CheckNumberAsInt64(state, index);
  return paLua::CheckLargeInt(state, index);
}

int FromNumberFunction(lua_State* state) {
  paLua::PushLargeInt(state, paLua::CheckNumberAsInt64(state, 1));
  return 1;
}

int FromLowHighFunction(lua_State* state) {
  const int64_t lo = paLua::CheckLargeInt(state, 1);
  const int64_t hi = paLua::CheckLargeInt(state, 2);
  paLua::PushLargeInt(state, paLargeInt::FromLowHigh(lo, hi));
  return 1;
}

int FromLowMidHighFunction(lua_State* state) {
  const int64_t lo = paLua::CheckLargeInt(state, 1);
  const int64_t mid = paLua::CheckLargeInt(state, 2);
  const int64_t hi = paLua::CheckLargeInt(state, 3);
  paLua::PushLargeInt(state, paLargeInt::FromLowMidHigh(lo, mid, hi));
  return 1;
}

int ToNumberFunction(lua_State* state) {
  lua_pushnumber(state, paLargeInt::ToNumber(paLua::CheckLargeInt(state, 1)));
  return 1;
}

int AddFunction(lua_State* state) {
  const int64_t a = paLua::CheckLargeInt(state, 1);
  paLua::PushLargeInt(state, paLargeInt::Add(a, CheckOperand(state, 2)));
  return 1;
}

int SubtractFunction(lua_State* state) {
  const int64_t a = paLua::CheckLargeInt(state, 1);
  paLua::PushLargeInt(state, paLargeInt::Subtract(a, CheckOperand(state, 2)));
  return 1;
}

int NegateFunction(lua_State* state) {
  paLua::PushLargeInt(state, paLargeInt::Negate(paLua::CheckLargeInt(state, 1)));
  return 1;
}

int EqualFunction(lua_State* state) {
  lua_pushboolean(state, paLua::CheckLargeInt(state, 1) == paLua::CheckLargeInt(state, 2));
  return 1;
}

int LessFunction(lua_State* state) {
  lua_pushboolean(state, paLua::CheckLargeInt(state, 1) < paLua::CheckLargeInt(state, 2));
  return 1;
}

int LessEqualFunction(lua_State* state) {
  lua_pushboolean(state, paLua::CheckLargeInt(state, 1) <= paLua::CheckLargeInt(state, 2));
  return 1;
}

void PushText(lua_State* state, const paFixedString& text) {
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
}

int ToWatchFunction(lua_State* state) {
  const int64_t value = paLua::CheckLargeInt(state, 1);
  paFixedString text;
  if (value >= -kDecimalDisplayLimit && value <= kDecimalDisplayLimit) {
    text.Format("LargeInt: %" PRId64, value);
  } else {
    text.Format("LargeInt: 0x%" PRIX64, static_cast<uint64_t>(value));
  }
  PushText(state, text);
  return 1;
}

int ToStringFunction(lua_State* state) {
  paFixedString text;
  text.Format("%" PRId64, paLua::CheckLargeInt(state, 1));
  PushText(state, text);
  return 1;
}

void SetFunction(lua_State* state, const char* name, lua_CFunction function) {
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, -3);
}

paLuaBinder s_largeIntBinder(&paLua::RegisterLargeInt);

}  // namespace

namespace paLargeInt {

bool FromNumber(double number, int64_t& out) {
  // Both bounds are powers of two, exact as doubles; NaN fails both tests.
  constexpr double kLowest = -9223372036854775808.0;
  constexpr double kBeyondHighest = 9223372036854775808.0;
  if (!(number >= kLowest && number < kBeyondHighest)) return false;
  out = static_cast<int64_t>(number);
  return true;
}

double ToNumber(int64_t value) { return static_cast<double>(value); }

int64_t FromLowHigh(int64_t lo, int64_t hi) {
  return static_cast<int64_t>((static_cast<uint64_t>(lo) & 0xFFFFFFFFull) | (static_cast<uint64_t>(hi) << 32));
}

int64_t FromLowMidHigh(int64_t lo, int64_t mid, int64_t hi) {
  return static_cast<int64_t>((static_cast<uint64_t>(lo) & 0xFFFFFFFFull) |
                              ((static_cast<uint64_t>(mid) & 0xFFFFull) << 32) | (static_cast<uint64_t>(hi) << 48));
}

int64_t Add(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }

int64_t Subtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

int64_t Negate(int64_t a) { return static_cast<int64_t>(0ull - static_cast<uint64_t>(a)); }

}  // namespace paLargeInt

namespace paLua {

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
  if (!paLargeInt::FromNumber(luaL_checknumber(state, index), value)) {
    luaL_argerror(state, index, "number has no 64-bit integer value");
  }
  return value;
}

void RegisterLargeInt(lua_State* state) {
  paLuaClassRecord* record = &s_largeIntRecord;
  record->m_alignment = alignof(int64_t);
  record->m_size = sizeof(int64_t);
  record->m_ctorArgCount = 0;
  lua_pushlightuserdata(state, record);
  RegisterClass(state, "LargeInt", false);
  record->m_kind = kLuaKindValue;
  record->m_flag = 1;
  record->m_getSelf = GetLargeInt;
  record->m_push = PushLargeIntCopy;
  record->m_ctorSize = ConstructorSize;
  record->m_ctorAllocate = ConstructorAllocate;
  record->m_ctorConstruct = ConstructorBuild;
  record->m_ctorFinish = ConstructorFinish;
  SetConstructor(state, record);

  SetFunction(state, "FromNumber", FromNumberFunction);
  SetFunction(state, "FromLowHigh", FromLowHighFunction);
  SetFunction(state, "FromLowMidHigh", FromLowMidHighFunction);
  SetFunction(state, "toNumber", ToNumberFunction);
  SetFunction(state, "__add", AddFunction);
  SetFunction(state, "__sub", SubtractFunction);
  SetFunction(state, "__unm", NegateFunction);
  SetFunction(state, "__eq", EqualFunction);
  SetFunction(state, "__lt", LessFunction);
  SetFunction(state, "__le", LessEqualFunction);
  SetFunction(state, "__towatch", ToWatchFunction);
  SetFunction(state, "__tostring", ToStringFunction);

  lua_pushstring(state, "LargeInt");
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);
  lua_pop(state, 1);
}

}  // namespace paLua
