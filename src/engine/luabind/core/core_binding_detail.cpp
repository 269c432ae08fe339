#include "engine/luabind/core/core_binding_detail.h"

#include "engine/luabind/lua_class_record.h"

namespace paLuaCoreDetail {

void SetFunction(lua_State* state, const char* name, lua_CFunction function) {
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, -3);
}

void BeginReferenceClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size,
                         int32_t alignment) {
  record->m_size = size;
  record->m_alignment = alignment;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  record->m_kind = kLuaKindReference;
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
  paLua::EnsureEqMetamethod(state);
}

void EndClass(lua_State* state, const char* name) {
  lua_pushstring(state, name);
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);
  lua_pop(state, 1);
}

}  // namespace paLuaCoreDetail
