#include "game/attributes/game_constants.h"

#include <lua.hpp>

#include "engine/assets/platform/game_constants_lua.h"
#include "game/attributes/game_constants_lua.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "game/attributes/title_settings.h"

CGameConstants::CGameConstants(EPlatformType platformType, EZedaziType onlineType, ERegionBuildType regionType)
    : m_platformType(platformType),
      m_regionType(regionType),
      m_name(paString::FromCString("Decider")),
      m_codeName(paString::FromCString("velora26")),
      m_applicationId(paString::FromCString(paTitleSettings::kApplicationId)),
      m_zedaziServiceTitleId(paString::FromCString(paTitleSettings::kZedaziServiceTitleId)),
      m_crossPlayIdentifier(paString::FromCString(CrossPlayIdentifierOf(onlineType))) {
  // The Windows-store title id as the last twelve hexadecimal digits of an
  // otherwise zero GUID-form text, whatever the platform.
  paFixedString id;
  id.Format("00000000-0000-0000-0000-%012x", paTitleSettings::kTitleIdWindowsStore);
  m_serviceConfigurationId = id.ToString();
}

uint32_t CGameConstants::GetTitleId() const {
  return m_platformType == EPlatformType::WindowsStore ? paTitleSettings::kTitleIdWindowsStore
                                                       : paTitleSettings::kTitleIdOther;
}

// One text for steam, one for the Windows store and one for the others;
// this title has none of them.
paString CGameConstants::GetZedaziTypeKey() const { return paString::GetEmpty(); }

uint32_t CGameConstants::GetSecondaryTitleId() const { return paTitleSettings::kSecondaryTitleId; }

int32_t CGameConstants::GetMinimumAge() const { return MinimumAgeOf(m_regionType); }

paStoreProductIds CGameConstants::GetStoreProductIds() const {
  paStoreProductIds ids;
  if (m_platformType == EPlatformType::WindowsStore) {
    ids.m_count = 1;
    ids.m_ids[0] = paString::GetEmpty();
    return ids;
  }
  ids.m_count = paStoreProductIds::kCapacity;
  for (int32_t i = 0; i < ids.m_count; ++i) ids.m_ids[i] = paString::FromCString(paTitleSettings::kStoreApplicationIds[i]);
  return ids;
}

int32_t CGameConstants::MinimumAgeOf(ERegionBuildType region) {
  switch (region) {
    case ERegionBuildType::Worldwide:
    case ERegionBuildType::Americas:
    case ERegionBuildType::Japan:
      return 6;
    case ERegionBuildType::WorldwideNoJapan:
    case ERegionBuildType::WorldwideNoJK:
    case ERegionBuildType::China:
      return 3;
    case ERegionBuildType::SEAsiaAndKorea:
    case ERegionBuildType::Korean:
      return 0;
    default:
      return 4;
  }
}

const char* CGameConstants::CrossPlayIdentifierOf(EZedaziType onlineType) {
  switch (onlineType) {
    case EZedaziType::Steam:
      return "ST";
    case EZedaziType::WindowsStore:
      return "XB";
    case EZedaziType::Lan:
      return "LA";
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// Script face: the interface's class and its methods, nothing of its own.

namespace {

constinit paLuaClassRecord s_gameConstantsRecord;

void RegisterGameConstants(lua_State* state) {
  paLua::RegisterIGameConstantsFirst(state);
  paLua::ReferenceClass<CGameConstants>(state, &s_gameConstantsRecord, "CGameConstants",
                                        paLua::GetIGameConstantsRecord())
      .End();
}

paLuaBinder s_gameConstantsBinder(&RegisterGameConstants);

}  // namespace

namespace paLua {

paLuaClassRecord* GetGameConstantsRecord() { return &s_gameConstantsRecord; }

}  // namespace paLua
