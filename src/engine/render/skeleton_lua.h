#pragma once

#include "engine/luabind/lua_stack.h"
#include "engine/render/skeleton.h"

struct paLuaClassRecord;

// "CSkeleton": references to skeleton blocks owned elsewhere; method
// "getWorldMatrix"(joint) gives a copy of the joint's model-space matrix as
// a "mat4".
namespace paLua {

paLuaClassRecord* GetSkeletonRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<paSkeleton> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSkeletonRecord(); }
};
