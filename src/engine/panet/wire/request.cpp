#include "engine/panet/wire/request.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/lua_instance_class.h"

namespace {

constinit paLuaClassRecord s_requestRecord;

}  // namespace

paString CRequest::GetTypeName() const { return paString::FromCString("CRequest"); }

paLuaClassRecord* CRequest::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_requestRecord, state);
  return &s_requestRecord;
}

paLuaClassRecord* paLua::GetRequestRecord() { return &s_requestRecord; }

// ---------------------------------------------------------------------------
// Script face

namespace {

void RegisterRequest(lua_State* state) {
  auto request = paLua::ReferenceClass<CRequest>(state, &s_requestRecord, "CRequest");
  paLua::MakeInstanceClass<CRequest>(state, &s_requestRecord);
  request.End();
}

paLuaBinder s_requestBinder(&RegisterRequest);

}  // namespace

void paLua::RegisterRequestFirst(lua_State* state) { s_requestBinder.RunFirst(state); }
