#pragma once

#include "engine/luabind/lua_stack.h"
#include "engine/render/decal.h"

struct lua_State;
struct paLuaClassRecord;

namespace paLua {

// The class record of "CDecal".
paLuaClassRecord* GetDecalRecord();
// Registers "CDecal" now unless it has been already, for registrars that add
// to its class table.
void RegisterDecalFirst(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<CDecal> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDecalRecord(); }
};
