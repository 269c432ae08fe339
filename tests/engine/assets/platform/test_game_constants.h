#pragma once

#include "engine/assets/platform/game_constants.h"

// Game constants for tests: neutral answers, and "Decider" as the game's and
// product's names (the saved games name their folder after the product).
// Tests that need other answers override those methods.
class paTestGameConstants : public CIGameConstants {
 public:
  uint32_t GetTitleId() const override { return 0; }
  paString GetApplicationId() const override { return paString::GetEmpty(); }
  paString GetZedaziTypeKey() const override { return paString::GetEmpty(); }
  uint32_t GetSecondaryTitleId() const override { return 0; }
  int32_t GetIntegerConstant1() const override { return 0; }
  int32_t GetMaxLocalPlayers() const override { return 4; }
  int32_t GetMinimumAge() const override { return 0; }
  int32_t GetIntegerConstant2() const override { return 0; }
  paString GetGameName() const override { return paString::FromCString("Decider"); }
  paString GetCodeName() const override { return paString::GetEmpty(); }
  paString GetProductName() const override { return paString::FromCString("Decider"); }
  paString GetProductNameShort() const override { return paString::FromCString("Decider"); }
  paString GetServiceConfigurationId() const override { return paString::GetEmpty(); }
  paStoreProductIds GetStoreProductIds() const override { return {}; }
  paString GetZedaziServiceTitleId() const override { return paString::GetEmpty(); }
  const char* GetTextConstant1() const override { return ""; }
  const char* GetTextConstant2() const override { return ""; }
  paString GetStringConstant1() const override { return paString::GetEmpty(); }
  paString GetStringConstant2() const override { return paString::GetEmpty(); }
  paString GetStringConstant3() const override { return paString::GetEmpty(); }
  paString GetStringConstant4() const override { return paString::GetEmpty(); }
  paString GetStringConstant5() const override { return paString::GetEmpty(); }
  paString GetCrossPlayIdentifier() const override { return paString::GetEmpty(); }
  int32_t GetIntegerConstant3() const override { return 0; }
};
