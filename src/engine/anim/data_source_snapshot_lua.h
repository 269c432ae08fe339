#pragma once

#include "engine/anim/data_source_snapshot.h"
#include "engine/luabind/lua_stack.h"

struct paLuaClassRecord;

// "CDataSourceSnapshot": objects are references into the record that holds
// the snapshot (scripts cannot create one). Read-only properties
// "animationId", "playRate", "time", "weight", "blendOrder", and
// "jointClass" (nil for none, else the hash as a number).
namespace paLua {

paLuaClassRecord* GetDataSourceSnapshotRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CDataSourceSnapshot> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataSourceSnapshotRecord(); }
};
