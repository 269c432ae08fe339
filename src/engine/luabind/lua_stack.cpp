#include "engine/luabind/lua_stack.h"

#include <cmath>

#include "engine/luabind/lua_table.h"

namespace paLua {

int64_t CheckIntegerIn(lua_State* state, int index, int64_t low, int64_t high) {
  const double value = luaL_checknumber(state, index);
  if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)) || value != std::floor(value)) {
    luaL_argerror(state, index,
                  lua_pushfstring(state, "expected an integer from %f to %f", static_cast<double>(low),
                                  static_cast<double>(high)));
  }
  return static_cast<int64_t>(value);
}

void PushText(lua_State* state, const paString& text) {
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
}

int PushTimeObject(lua_State* state, const paTime& time) {
  paLuaClassRecord* record = GetTimeClassRecord();
  if (!record) return luaL_error(state, "the Time class is not bound");
  const int64_t microseconds = time.GetMicroseconds();
  memcpy(NewValueObject(state, record, sizeof(microseconds), 0), &microseconds, sizeof(microseconds));
  return 1;
}

}  // namespace paLua

int paLuaField<paLuaRef>::Get(lua_State* state, void* field) {
  paLua::PushReference(state, static_cast<paLuaRef*>(field)->Get());
  return 1;
}

void paLuaField<paLuaRef>::Set(lua_State* state, int index, void* field) {
  paLua::SetFromStack(*static_cast<paLuaRef*>(field), state, index);
}
