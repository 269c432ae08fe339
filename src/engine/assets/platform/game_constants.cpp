#include "engine/assets/platform/game_constants.h"

#include <lua.hpp>

#include "engine/assets/platform/game_constants_lua.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_gameConstantsRecord;

// A Lua number would lose nothing here, but scripts compare title ids with
// the 64-bit ids of the online services, which are LargeInts.
paLuaLargeInt GetTitleId(const CIGameConstants& constants) {
  return {static_cast<int64_t>(constants.GetTitleId())};
}

void RegisterGameConstants(lua_State* state) {
  paLua::ReferenceClass<CIGameConstants>(state, &s_gameConstantsRecord, "CIGameConstants")
      .Method<&CIGameConstants::GetMaxLocalPlayers>("maxLocalPlayers")
      .Method<&CIGameConstants::GetServiceConfigurationId>("getServiceConfigurationId")
      .Method<&GetTitleId>("getTitleId")
      .Method<&CIGameConstants::GetCrossPlayIdentifier>("getCrossPlayIdentifier")
      .Method<&CIGameConstants::GetMinimumAge>("getMinimumAge")
      .Method<&CIGameConstants::GetGameName>("getGameName")
      .Method<&CIGameConstants::GetProductName>("getProductName")
      .Method<&CIGameConstants::GetProductNameShort>("getProductNameShort")
      .End();
}

paLuaBinder s_gameConstantsBinder(&RegisterGameConstants);

}  // namespace

namespace paLua {

paLuaClassRecord* GetIGameConstantsRecord() { return &s_gameConstantsRecord; }
void RegisterIGameConstantsFirst(lua_State* state) { s_gameConstantsBinder.RunFirst(state); }

}  // namespace paLua
