#pragma once

#include "engine/luabind/lua_stack.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_list_results.h"

// The Lua classes "CSaveDescriptor", "CSaveListItemDescriptor" and
// "CSaveListResults": their records, so that bound signatures read and push
// them (all three are owned classes, pushed by reference).
namespace paLua {

paLuaClassRecord* GetSaveDescriptorRecord();
paLuaClassRecord* GetSaveListItemRecord();
paLuaClassRecord* GetSaveListResultsRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CSaveDescriptor> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSaveDescriptorRecord(); }
};
template <>
struct paLuaClassOf<CSaveListItemDescriptor> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSaveListItemRecord(); }
};
template <>
struct paLuaClassOf<CSaveListResults> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSaveListResultsRecord(); }
};
