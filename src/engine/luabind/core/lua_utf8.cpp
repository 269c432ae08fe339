#include <lua.hpp>
#include <optional>
#include <string_view>

#include "engine/core/text/utf8.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

// A character position: a number, NaN refused. Positions beyond 2^53
// characters lie past either end of any text the scripts can make; clamping
// keeps the double-to-integer conversion defined.
struct Position {
  int64_t m_value;
};

// A character count from 0 to 2^31 - 1 (a fraction is cut).
struct Count {
  int32_t m_value;
};

}  // namespace

template <>
struct paLuaStack<Position> {
  static Position Get(lua_State* state, int index) {
    constexpr double kLimit = 9007199254740992.0;  // 2^53
    const double value = luaL_checknumber(state, index);
    if (value != value) luaL_argerror(state, index, "position is not a number");
    if (value > kLimit) return {static_cast<int64_t>(kLimit)};
    if (value < -kLimit) return {-static_cast<int64_t>(kLimit)};
    return {static_cast<int64_t>(value)};
  }
};

template <>
struct paLuaStack<Count> {
  static Count Get(lua_State* state, int index) {
    const double count = luaL_checknumber(state, index);
    if (!(count >= 0.0 && count < 2147483648.0)) luaL_argerror(state, index, "count out of range");
    return {static_cast<int32_t>(count)};
  }
};

namespace {

std::string_view Truncate(const char* text, Count count) { return paUtf8::Truncate(text, count.m_value); }

// j defaults to the last character.
std::string_view Sub(const char* text, Position i, std::optional<Position> j) {
  return paUtf8::Sub(text, i.m_value, j ? j->m_value : -1);
}

paLuaBinder s_utf8Binder(&paLua::RegisterUtf8Table);

}  // namespace

void paLua::RegisterUtf8Table(lua_State* state) {
  lua_getglobal(state, "utf8");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setglobal(state, "utf8");
  }
  Namespace(state)
      .Function<&paUtf8::CharacterCount>("characterCount")
      .Function<&Truncate>("truncate")
      .Function<&Sub>("sub");
  lua_pop(state, 1);
}
