#include "engine/luabind/dataconfig/data_config_derived.h"

#include <cstring>
#include <lua.hpp>

#include "engine/luabind/dataconfig/data_config_base.h"
#include "engine/luabind/dataconfig/lua_data_config.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/math/lua_math_records.h"

// Derived options have no storage: their value is what their Lua function
// answers for the record. Engine code reaches them through the getters of
// paDataConfigBase, which call the function on the main state through the
// script host's call service (a failing function goes to its error policy and
// reads as nil).

lua_State* paDataConfigBase::PushDerived(const paDataConfigBase* record, const paDataConfigMapOption* option,
                                         int32_t index) {
  lua_State* state = paLua::GetMainState();
  if (!state || !option || option->luaFn == paDataConfigMapOption::kNoLuaFunction) return nullptr;
  lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
  paLua::PushObject(state, paLua::GetDataConfigBaseRecord(), const_cast<paDataConfigBase*>(record));
  if (index == kFirst) {
    lua_pushnil(state);
  } else {
    lua_pushinteger(state, index + 1);
  }
  if (!paLua::Call(state, 2, 1)) lua_pushnil(state);
  return state;
}

int32_t paDataConfigBase::GetFunctionRef(const paDataConfigBase* record, const paStringView& name) {
  lua_State* state = paLua::GetMainState();
  const paDataConfigMap* type = record->GetConfigType();
  const paDataConfigMapOption* option = type ? type->FindOption(name) : nullptr;
  if (!state || !option || option->entryType != DataConfigMapOptionType::Derived ||
      option->luaFn == paDataConfigMapOption::kNoLuaFunction) {
    return -1;
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, option->luaFn);
  return luaL_ref(state, LUA_REGISTRYINDEX);
}

bool paDataConfigPopBool(lua_State* state) {
  const bool value = lua_toboolean(state, -1) != 0;
  lua_pop(state, 1);
  return value;
}

uint32_t paDataConfigPopInteger(lua_State* state) {
  const lua_Number number = lua_tonumber(state, -1);
  lua_pop(state, 1);
  if (!(number > -9.2e18 && number < 9.2e18)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(number));
}

float paDataConfigPopFloat(lua_State* state) {
  const float value = static_cast<float>(lua_tonumber(state, -1));
  lua_pop(state, 1);
  return value;
}

paStringView paDataConfigPopString(lua_State* state) {
  static paString* const s_lastText = new paString();
  paStringView view;
  if (lua_type(state, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    *s_lastText = paString::FromText(text, length);
    view = paStringView(*s_lastText);
  }
  lua_pop(state, 1);
  return view;
}

void paDataConfigPopLanes(lua_State* state, float* lanes, int32_t laneCount) {
  paLuaClassRecord* record = laneCount == 2   ? paLua::GetVec2Record()
                             : laneCount == 3 ? paLua::GetVec3Record()
                                              : paLua::GetVec4Record();
  if (lua_type(state, -1) == LUA_TUSERDATA) {
    if (const void* vector = paLua::ToObject(state, record, -1)) memcpy(lanes, vector, sizeof(float) * laneCount);
  }
  lua_pop(state, 1);
}
