#pragma once

#include "engine/luabind/lua_stack.h"
#include "engine/render/character_pose.h"

struct paLuaClassRecord;

// "CCharacterPose" and "CCharacterPoseConfig": references into their owners'
// records, with "initFromSkeleton" and "getFetchSize" (80 and 10).
namespace paLua {

paLuaClassRecord* GetCharacterPoseRecord();
paLuaClassRecord* GetCharacterPoseConfigRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CCharacterPose> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetCharacterPoseRecord(); }
};
template <>
struct paLuaClassOf<CCharacterPoseConfig> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetCharacterPoseConfigRecord(); }
};
