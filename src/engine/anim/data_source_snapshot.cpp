#include "engine/anim/data_source_snapshot.h"

#include <lua.hpp>

#include "engine/anim/data_source_snapshot_lua.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_dataSourceSnapshotRecord;

// Hand-written: the result is a number or nil, two types.
int GetJointClassFunction(lua_State* state) {
  const CDataSourceSnapshot& snapshot = paLuaStack<CDataSourceSnapshot&>::Get(state, 1);
  if (snapshot.HasJointClass()) {
    lua_pushnumber(state, static_cast<lua_Number>(snapshot.m_jointClass));
  } else {
    lua_pushnil(state);
  }
  return 1;
}

void RegisterDataSourceSnapshot(lua_State* state) {
  paLua::ReferenceClass<CDataSourceSnapshot>(state, &s_dataSourceSnapshotRecord, "CDataSourceSnapshot")
      .FieldReadOnly<&CDataSourceSnapshot::m_animationId>("animationId")
      .FieldReadOnly<&CDataSourceSnapshot::m_playRate>("playRate")
      .FieldReadOnly<&CDataSourceSnapshot::m_time>("time")
      .FieldReadOnly<&CDataSourceSnapshot::m_weight>("weight")
      .FieldReadOnly<&CDataSourceSnapshot::m_blendOrder>("blendOrder")
      .Property("jointClass", &GetJointClassFunction)
      .End();
}

paLuaBinder s_dataSourceSnapshotBinder(&RegisterDataSourceSnapshot);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDataSourceSnapshotRecord() { return &s_dataSourceSnapshotRecord; }

}  // namespace paLua
