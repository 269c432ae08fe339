#include <cstdint>
#include <lua.hpp>

#include "engine/core/containers/bit_mask.h"
#include "engine/luabind/core/runtime_value_bindings.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

namespace {

constinit paLuaClassRecord s_mask8Record;
constinit paLuaClassRecord s_mask16Record;
constinit paLuaClassRecord s_mask32Record;
constinit paLuaClassRecord s_mask64Record;

template <typename Word>
paLuaClassRecord* MaskRecord() {
  if constexpr (sizeof(Word) == 1) return &s_mask8Record;
  if constexpr (sizeof(Word) == 2) return &s_mask16Record;
  if constexpr (sizeof(Word) == 4) return &s_mask32Record;
  if constexpr (sizeof(Word) == 8) return &s_mask64Record;
}

// An integer argument (a bit number, or a value whose low bits a mask
// takes): any whole number within the 64-bit range. A fraction or a number
// beyond that range is an argument error, not a truncation.
struct WholeArgument {
  int64_t m_value;
};

// The second operand of "__eq": a number, or a mask of the same class.
template <typename Word>
struct MaskOperand {
  CBitMask<Word> m_mask;
};

}  // namespace

template <typename Word>
struct paLuaClassOf<CBitMask<Word>> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return MaskRecord<Word>(); }
};

template <>
struct paLuaStack<WholeArgument> {
  static WholeArgument Get(lua_State* state, int index) {
    const double number = luaL_checknumber(state, index);
    int64_t value = 0;
    if (!paLua::LargeIntFromNumber(number, value) || static_cast<double>(value) != number) {
      luaL_argerror(state, index, "expected an integer");
    }
    return {value};
  }
};

template <typename Word>
struct paLuaStack<MaskOperand<Word>> {
  static MaskOperand<Word> Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) {
      return {CBitMask<Word>::FromInt(paLuaStack<WholeArgument>::Get(state, index).m_value)};
    }
    return {paLuaStack<CBitMask<Word>>::Get(state, index)};
  }
};

namespace {

template <typename Word>
CBitMask<Word> FromInt(WholeArgument n) {
  return CBitMask<Word>::FromInt(n.m_value);
}
CBitMask64 FromU64(paLuaLargeInt value) { return CBitMask64::FromU64(static_cast<uint64_t>(value.m_value)); }

// "getMask": the unsigned value; the 64-bit mask's as a LargeInt.
template <typename Word>
auto GetMask(const CBitMask<Word>& mask) {
  if constexpr (sizeof(Word) == 8) {
    return paLuaLargeInt{static_cast<int64_t>(mask.GetValue())};
  } else {
    return mask.GetValue();
  }
}
// "toInt": as "getMask" for the narrow masks, the low 32 bits signed for the
// wide ones.
template <typename Word>
auto ToInt(const CBitMask<Word>& mask) {
  if constexpr (sizeof(Word) < 4) {
    return mask.GetValue();
  } else {
    return mask.ToInt32();
  }
}
template <typename Word>
bool TestBit(const CBitMask<Word>& mask, WholeArgument n) {
  return mask.TestBit(n.m_value);
}
template <typename Word>
void SetBit(CBitMask<Word>& mask, WholeArgument n) {
  mask.SetBit(n.m_value);
}
template <typename Word>
bool Equal(CBitMask<Word> a, MaskOperand<Word> b) {
  return a == b.m_mask;
}

template <typename Word>
void RegisterMask(lua_State* state, const char* name) {
  auto mask = paLua::ValueClass<CBitMask<Word>>(state, MaskRecord<Word>(), name);
  mask.template Constructor<>();
  if constexpr (sizeof(Word) == 8) mask.template Function<&FromU64>("fromU64");
  mask.template Method<&GetMask<Word>>("getMask")
      .template Method<&TestBit<Word>>("testBit")
      .template Method<&SetBit<Word>>("setBit")
      .template Method<&ToInt<Word>>("toInt")
      .template Metamethod<&Equal<Word>>("__eq")
      .template Function<&FromInt<Word>>("fromInt")
      .End();
}

paLuaBinder s_bitMaskBinder(&paLua::RegisterBitMasks);

}  // namespace

namespace paLua {

void RegisterBitMasks(lua_State* state) {
  RegisterMask<uint64_t>(state, "CBitMask64");
  RegisterMask<uint32_t>(state, "CBitMask32");
  RegisterMask<uint16_t>(state, "CBitMask16");
  RegisterMask<uint8_t>(state, "CBitMask8");
}

}  // namespace paLua
