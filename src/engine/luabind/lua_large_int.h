#pragma once

#include <cstdint>

#include "engine/luabind/lua_stack.h"

// "LargeInt": a signed 64-bit integer carried through Lua unchanged, which a
// Lua number (a double) cannot do above 2^53. Arithmetic wraps in two's
// complement.
namespace paLua {

// The number truncated toward zero. False, leaving `out` alone, for NaN and
// values outside the 64-bit range. Goes through double precision, so every
// integer a Lua number holds exactly converts exactly.
bool LargeIntFromNumber(double number, int64_t& out);
// The nearest double.
double LargeIntToNumber(int64_t value);
// The low 32 bits of lo (unsigned), then hi from bit 32.
int64_t LargeIntFromLowHigh(int64_t lo, int64_t hi);
// The low 32 bits of lo, the low 16 bits of mid from bit 32, hi from bit 48.
int64_t LargeIntFromLowMidHigh(int64_t lo, int64_t mid, int64_t hi);
int64_t LargeIntAdd(int64_t a, int64_t b);
int64_t LargeIntSubtract(int64_t a, int64_t b);
int64_t LargeIntNegate(int64_t a);

}  // namespace paLua

// A LargeInt in a bound signature: `paLuaLargeInt Add(paLuaLargeInt a, ...)`
// reads and pushes "LargeInt" values.
struct paLuaLargeInt {
  int64_t m_value = 0;
};

namespace paLua {

// The class record of "LargeInt".
paLuaClassRecord* GetLargeIntRecord();
// The value at `index` as a LargeInt; the Lua type error naming "LargeInt"
// otherwise.
int64_t CheckLargeInt(lua_State* state, int index);
// Pushes a new LargeInt value.
void PushLargeInt(lua_State* state, int64_t value);
// A Lua number at `index` as a 64-bit integer (truncated toward zero); an
// argument error when it has none.
int64_t CheckNumberAsInt64(lua_State* state, int index);

// Registers "LargeInt" in the namespace table on the stack top (the binding
// list runs it at start-up).
void RegisterLargeInt(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<paLuaLargeInt> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetLargeIntRecord(); }
};
