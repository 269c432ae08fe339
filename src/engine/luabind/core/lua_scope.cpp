#include <lua.hpp>

#include "engine/core/runtime/scope.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constinit paLuaClassRecord s_scopeRecord;

paLuaBinder s_scopeBinder(&paLua::RegisterScope);

}  // namespace

paLuaClassRecord* paLua::GetScopeRecord() { return &s_scopeRecord; }

// Scopes belong to the engine code that set them up; scripts only carry them
// back to engine functions, so the class has the collector and nothing else.
void paLua::RegisterScope(lua_State* state) {
  paLuaClassRecord* record = &s_scopeRecord;
  record->m_size = sizeof(paScope);
  record->m_alignment = alignof(paScope);
  lua_pushlightuserdata(state, record);
  RegisterClass(state, "CScope", false);
  record->m_kind = kLuaKindReference;
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  SetGcHandler(state, paLuaClassRecord::gc, record);
  paLuaCoreDetail::EndClass(state, "CScope");
}
