#include <cstring>
#include <lua.hpp>

#include "engine/core/text/utf8.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/lua_class_record.h"

namespace {

// Positions beyond this many characters lie past either end of any text the
// scripts can make; clamping keeps the double-to-integer conversion defined.
constexpr double kPositionLimit = 9007199254740992.0;  // 2^53

int64_t CheckPosition(lua_State* state, int index) {
  const double value = luaL_checknumber(state, index);
  if (value != value) return luaL_argerror(state, index, "position is not a number");
  if (value > kPositionLimit) return static_cast<int64_t>(kPositionLimit);
  if (value < -kPositionLimit) return -static_cast<int64_t>(kPositionLimit);
  return static_cast<int64_t>(value);
}

int CharacterCountFunction(lua_State* state) {
  lua_pushinteger(state, paUtf8::CharacterCount(luaL_checkstring(state, 1)));
  return 1;
}

// At most n characters and at most n - 1 bytes, whole characters only.
int TruncateFunction(lua_State* state) {
  const char* text = luaL_checkstring(state, 1);
  const double count = luaL_checknumber(state, 2);
  if (!(count >= 0.0 && count < 2147483648.0)) return luaL_argerror(state, 2, "count out of range");
  const int32_t n = static_cast<int32_t>(count);
  // The copy never holds more than the text, so a buffer one byte longer
  // than the text cuts exactly where a buffer of n bytes would.
  const size_t length = strlen(text);
  const int32_t size = static_cast<size_t>(n) > length ? static_cast<int32_t>(length + 1) : n;
  char* buffer = static_cast<char*>(lua_newuserdata(state, static_cast<size_t>(size) + 1));
  const int32_t bytes = paUtf8::CopyChars(buffer, size, text, n);
  lua_pushlstring(state, buffer, static_cast<size_t>(bytes));
  return 1;
}

int SubFunction(lua_State* state) {
  const char* text = luaL_checkstring(state, 1);
  const int64_t i = CheckPosition(state, 2);
  const int64_t j = lua_isnoneornil(state, 3) ? -1 : CheckPosition(state, 3);
  const int64_t length = static_cast<int64_t>(strlen(text));
  const paUtf8Range range = paUtf8SubRange(text, length, i, j);
  if (range.start >= range.end) {
    lua_pushliteral(state, "");
  } else {
    lua_pushlstring(state, text + range.start, static_cast<size_t>(range.end - range.start));
  }
  return 1;
}

// The byte position of character `position` (1-based from the start, or
// from the end when negative), or -1 when there is no such character.
int64_t FindCharacter(const char* text, int64_t length, int64_t position) {
  if (position > 0) {
    int64_t at = 0;
    for (int64_t step = 1; step < position; ++step) {
      if (at >= length) return -1;
      ++at;
      while (at < length && paUtf8::IsContinuation(text[at])) ++at;
    }
    return at < length ? at : -1;
  }
  if (position < 0) {
    int64_t at = length;
    for (int64_t step = 0; step < -position; ++step) {
      if (at <= 0) return -1;
      --at;
      while (at > 0 && paUtf8::IsContinuation(text[at])) --at;
    }
    return at;
  }
  return -1;
}

paLuaBinder s_utf8Binder(&paLua::RegisterUtf8Table);

}  // namespace

paUtf8Range paUtf8SubRange(const char* text, int64_t length, int64_t i, int64_t j) {
  paUtf8Range range{0, 0};
  const int64_t first = FindCharacter(text, length, i);
  range.start = first >= 0 ? first : (i > 0 ? length : 0);
  const int64_t last = FindCharacter(text, length, j);
  if (last >= 0) {
    range.end = last + 1;
    while (range.end < length && paUtf8::IsContinuation(text[range.end])) ++range.end;
  } else {
    range.end = j > 0 ? length : 0;
  }
  return range;
}

void paLua::RegisterUtf8Table(lua_State* state) {
  lua_getglobal(state, "utf8");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setglobal(state, "utf8");
  }
  paLuaCoreDetail::SetFunction(state, "characterCount", CharacterCountFunction);
  paLuaCoreDetail::SetFunction(state, "truncate", TruncateFunction);
  paLuaCoreDetail::SetFunction(state, "sub", SubFunction);
  lua_pop(state, 1);
}
