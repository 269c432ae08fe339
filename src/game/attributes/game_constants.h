#pragma once

#include <cstdint>

#include "engine/app/build_types.h"
#include "engine/assets/platform/game_constants.h"
#include "engine/core/text/string.h"

// The program's title constants: every answer is a constant of the title, or
// one picked by the platform type, the online type or the build's region,
// which the program entry passes in once decided.
//
//   CGameConstants constants(EPlatformType::Steam, EZedaziType::Steam, ERegionBuildType::Worldwide);
//   constants.GetCrossPlayIdentifier();   // "ST"
//   constants.GetMinimumAge();            // 6
//
// Lua class "CGameConstants", derived from "CIGameConstants"; it adds no
// members and no constructor.
class CGameConstants final : public CIGameConstants {
 public:
  static constexpr int32_t kMaxLocalPlayers = 4;

  CGameConstants(EPlatformType platformType, EZedaziType onlineType, ERegionBuildType regionType);

  uint32_t GetTitleId() const override;
  paString GetApplicationId() const override { return m_applicationId; }
  paString GetZedaziTypeKey() const override;
  uint32_t GetSecondaryTitleId() const override;
  int32_t GetIntegerConstant1() const override { return 2; }
  int32_t GetMaxLocalPlayers() const override { return kMaxLocalPlayers; }
  int32_t GetMinimumAge() const override;
  int32_t GetIntegerConstant2() const override { return 7; }
  paString GetGameName() const override { return m_name; }
  paString GetCodeName() const override { return m_codeName; }
  paString GetProductName() const override { return m_name; }
  paString GetProductNameShort() const override { return m_name; }
  paString GetServiceConfigurationId() const override { return m_serviceConfigurationId; }
  paStoreProductIds GetStoreProductIds() const override;
  paString GetZedaziServiceTitleId() const override { return m_zedaziServiceTitleId; }
  const char* GetTextConstant1() const override { return ""; }
  const char* GetTextConstant2() const override { return ""; }
  paString GetStringConstant1() const override { return paString::GetEmpty(); }
  paString GetStringConstant2() const override { return paString::GetEmpty(); }
  paString GetStringConstant3() const override { return paString::GetEmpty(); }
  paString GetStringConstant4() const override { return paString::GetEmpty(); }
  paString GetStringConstant5() const override { return paString::GetEmpty(); }
  paString GetCrossPlayIdentifier() const override { return m_crossPlayIdentifier; }
  int32_t GetIntegerConstant3() const override { return 59; }

  // The minimum age of a region: 6, 3, 0, or 4 for EnglishOnly and any value
  // past the known regions.
  static int32_t MinimumAgeOf(ERegionBuildType region);
  // "ST", "XB", "LA", or empty for the online types without cross-play.
  static const char* CrossPlayIdentifierOf(EZedaziType onlineType);

 private:
  EPlatformType m_platformType;
  ERegionBuildType m_regionType;
  // Interned once, so that every call hands out the same records.
  paString m_name;
  paString m_codeName;
  paString m_applicationId;
  paString m_serviceConfigurationId;
  paString m_zedaziServiceTitleId;
  paString m_crossPlayIdentifier;
};
