#pragma once

#include "engine/assets/platform/game_constants.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;
struct paLuaClassRecord;

// Script face of the title constants: the class "CIGameConstants", without
// a constructor (the program makes the one object), with eight methods:
//
//   local constants = getGameConstants()
//   constants:maxLocalPlayers()            --> 4
//   constants:getTitleId()                 --> a LargeInt (the id, zero-extended)
//   constants:getServiceConfigurationId()  constants:getCrossPlayIdentifier()
//   constants:getMinimumAge()              constants:getGameName()
//   constants:getProductName()             constants:getProductNameShort()
namespace paLua {

// The class record of "CIGameConstants".
paLuaClassRecord* GetIGameConstantsRecord();
// Registers "CIGameConstants" now unless it has been already, for the
// registrars of implementations that derive from it.
void RegisterIGameConstantsFirst(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<CIGameConstants> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetIGameConstantsRecord(); }
};
