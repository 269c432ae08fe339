#include "engine/panet/wire/value_type_handlers.h"

#include <lua.hpp>

#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/types/enum_binder.h"

namespace paValueTypeDetail {

paLuaClassRecord* CheckBoundRecord(lua_State* state, paLuaClassRecord* record) {
  if (!record || !record->m_getSelf || !record->m_push) {
    luaL_error(state, "a value type's class is not bound");
  }
  return record;
}

int32_t CheckEnumAtTop(lua_State* state, paLuaClassRecord* record) {
  return paLua::CheckEnum(state, record, TopIndex(state));
}

void RaiseEnumOutOfRange(lua_State* state, paLuaClassRecord* record, int32_t value, uint64_t count) {
  luaL_error(state, "%s value %d is outside the %d values the network carries", record->m_name, value,
             static_cast<int>(count));
  __builtin_unreachable();
}

void PushEnum(lua_State* state, paLuaClassRecord* record, int32_t value) { paLua::EnumPush(state, record, &value); }

int TopIndex(lua_State* state) { return lua_gettop(state); }

}  // namespace paValueTypeDetail
