#pragma once

#include <cstdint>

// The three build- and launch-wide settings that the whole program reads.
// The program entry decides them once, before anything reads them: the
// online and platform types from the switches "zedazi" and "platform", the
// region from the build-id stamp. Until then the platform type and the
// region hold 0 (None, Worldwide) and the online type 1 (None).

// The online type. Lua enum "EZedaziType".
enum class EZedaziType : uint8_t {
  Lan = 0,
  None = 1,
  PlayFab = 2,
  Steam = 3,
  WindowsStore = 4,
  Console = 5,
  Count = 6,
};

// The platform type. Lua enum "EPlatformType".
enum class EPlatformType : uint8_t {
  None = 0,
  Steam = 1,
  Tessaly = 2,
  WindowsStore = 3,
  Console = 4,
  Count = 5,
};

// The region a build is made for; it decides the available languages and
// the minimum age. Lua enum "ERegionBuildType".
enum class ERegionBuildType : uint8_t {
  Worldwide = 0,
  WorldwideNoJapan = 1,
  WorldwideNoJK = 2,
  Americas = 3,
  China = 4,
  Japan = 5,
  SEAsiaAndKorea = 6,
  Korean = 7,
  EnglishOnly = 8,
  Count = 9,
};

// The process-wide values. Written by the program entry (and by tests)
// before any other thread exists; read by everyone afterwards.
EZedaziType paGetZedaziType();
void paSetZedaziType(EZedaziType type);
EPlatformType paGetPlatformType();
void paSetPlatformType(EPlatformType type);
ERegionBuildType paGetRegionBuildType();
void paSetRegionBuildType(ERegionBuildType type);
// Back to the undecided values: online type None, platform None, region
// Worldwide.
void paResetBuildTypes();
