#pragma once

#include "engine/luabind/lua_stack.h"
#include "game/attributes/game_constants.h"

struct paLuaClassRecord;

namespace paLua {

// The class record of "CGameConstants" (derived from "CIGameConstants").
paLuaClassRecord* GetGameConstantsRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CGameConstants> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetGameConstantsRecord(); }
};
