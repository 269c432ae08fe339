#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// The title's fixed identity and limits, as the engine, the platform services
// and the scripts read them: identifiers on the platforms and online
// services, the product's names, the number of local players, the minimum
// age of the build's region and the code that tells players of different
// online platforms apart.
//
//   CGameConstants constants(platformType, onlineType, regionType);  // the program's one
//   const int32_t players = constants.GetMaxLocalPlayers();         // 4
//   paString folder = constants.GetProductName();                   // "Decider"
//
// The program entry makes the one implementation (CGameConstants, with the
// game's attributes) before the engine and keeps it for the run; the values
// never change once made, so any thread may read them. Scripts see the class
// "CIGameConstants" (game_constants_lua.h).

// The store product ids of the title: one empty id on the Windows store,
// the application ids of the title's store entries elsewhere.
struct paStoreProductIds {
  static constexpr int32_t kCapacity = 3;
  int32_t m_count = 0;
  paString m_ids[kCapacity];
};

// The operations in the order of the interface's table. The strings live as
// long as the object; callers read them and keep copies when they need them
// longer.
class CIGameConstants {
 public:
  virtual ~CIGameConstants() = default;

  // The platform's title id.
  virtual uint32_t GetTitleId() const = 0;
  // An application identifier: 36 characters in GUID form.
  virtual paString GetApplicationId() const = 0;
  // A text chosen by the online type.
  virtual paString GetZedaziTypeKey() const = 0;
  // A second 32-bit identifier of the title.
  virtual uint32_t GetSecondaryTitleId() const = 0;
  virtual int32_t GetIntegerConstant1() const = 0;
  virtual int32_t GetMaxLocalPlayers() const = 0;
  // The minimum age of the build's region.
  virtual int32_t GetMinimumAge() const = 0;
  virtual int32_t GetIntegerConstant2() const = 0;
  virtual paString GetGameName() const = 0;
  // The project's label.
  virtual paString GetCodeName() const = 0;
  virtual paString GetProductName() const = 0;
  virtual paString GetProductNameShort() const = 0;
  // The title's service configuration id: 36 characters in GUID form.
  virtual paString GetServiceConfigurationId() const = 0;
  // Chosen by the platform type.
  virtual paStoreProductIds GetStoreProductIds() const = 0;
  // The title's identifier on the online platform service: five characters.
  virtual paString GetZedaziServiceTitleId() const = 0;
  // Further texts of the configuration.
  virtual const char* GetTextConstant1() const = 0;
  virtual const char* GetTextConstant2() const = 0;
  virtual paString GetStringConstant1() const = 0;
  virtual paString GetStringConstant2() const = 0;
  virtual paString GetStringConstant3() const = 0;
  virtual paString GetStringConstant4() const = 0;
  virtual paString GetStringConstant5() const = 0;
  // Two letters naming the player's online platform to players of others,
  // or the empty string where there is none.
  virtual paString GetCrossPlayIdentifier() const = 0;
  virtual int32_t GetIntegerConstant3() const = 0;
};
