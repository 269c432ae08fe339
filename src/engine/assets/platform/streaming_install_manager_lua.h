#pragma once

#include "engine/assets/platform/streaming_install_manager.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;
struct paLuaClassRecord;

// Script face of the streaming install: the class "CStreamingInstallManager",
// without a constructor (the engine makes the one manager):
//
//   install:getPercentComplete()       --> 0 to 100
//   install:isInstallationComplete()   --> boolean
namespace paLua {

paLuaClassRecord* GetStreamingInstallManagerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CStreamingInstallManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetStreamingInstallManagerRecord(); }
};
