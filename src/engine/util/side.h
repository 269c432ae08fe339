#pragma once

#include <cstdint>

struct lua_State;
struct paLuaClassRecord;

// The two sides of a match. Lua enum "ESide".
enum class ESide : uint8_t {
  None = 0,
  Home = 1,
  Away = 2,
  Count = 3,
};

// Home for Away and Away for Home; None (and anything else) stays None.
constexpr ESide paGetOppositeSide(ESide side) {
  if (side == ESide::Home) return ESide::Away;
  if (side == ESide::Away) return ESide::Home;
  return ESide::None;
}

// The element index of a side in a side pair: 0 home, 1 away, -1 for the
// others.
constexpr int32_t paGetSideIndex(ESide side) {
  if (side == ESide::Home) return 0;
  if (side == ESide::Away) return 1;
  return -1;
}

// One byte holding an ESide value; "None" when default-made. Lua class
// "CSide" (held by reference) with the read-write property "side" and
// "getFetchSize".
class CSide {
 public:
  constexpr CSide() = default;
  constexpr explicit CSide(ESide side) : m_side(static_cast<uint8_t>(side)) {}

  constexpr ESide Get() const { return static_cast<ESide>(m_side); }
  constexpr void Set(ESide side) { m_side = static_cast<uint8_t>(side); }
  constexpr uint8_t GetValue() const { return m_side; }
  constexpr CSide GetOpposite() const { return CSide(paGetOppositeSide(Get())); }
  // The bytes a side takes where it is stored.
  constexpr int32_t GetFetchSize() const { return static_cast<int32_t>(sizeof(CSide)); }

  friend constexpr bool operator==(CSide a, CSide b) { return a.m_side == b.m_side; }

 private:
  uint8_t m_side = 0;
};
static_assert(sizeof(CSide) == 1, "a side is one byte");

namespace paLua {

// The class records of "ESide" and "CSide", registered by the binding list.
paLuaClassRecord* GetESideRecord();
paLuaClassRecord* GetCSideRecord();

}  // namespace paLua
