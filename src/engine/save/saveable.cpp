#include "engine/save/saveable.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"

namespace {

constinit paLuaClassRecord s_saveableRecord;

// A saveable crosses as its own Lua value, made on its first push.
int PushSaveable(lua_State* state, paLuaClassRecord*, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  return static_cast<CISaveable*>(object)->PushLuaInstance(state);
}

void RegisterSaveable(lua_State* state) {
  auto saveable = paLua::ReferenceClass<CISaveable>(state, &s_saveableRecord, "CISaveable");
  // The collector of instance objects: an object that only Lua held dies
  // with its value.
  paLua::SetGcHandler(state, paLuaInstanceGc<CISaveable>, &s_saveableRecord);
  s_saveableRecord.m_kind = kLuaKindInstance;
  s_saveableRecord.m_push = PushSaveable;
  saveable.End();
}

paLuaBinder s_saveableBinder(&RegisterSaveable);

}  // namespace

paLuaClassRecord* paLua::GetSaveableRecord() { return &s_saveableRecord; }
