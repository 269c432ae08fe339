#pragma once

#include "engine/app/build_types.h"

// The region a build is made for, read from the build-id stamp: a writable
// text that a build tool may overwrite with a region name at its start. The
// rest of the text is filler.
//
//   paRegionBuildType::FromBuildId();                    // engine start-up
//   ... paGetRegionBuildType() ...
namespace paRegionBuildType {

// The stamp as built: 31 characters and the terminating zero.
inline constexpr char kDefaultStamp[] = "Worldwide__________IsTheBuildId";
inline constexpr int32_t kStampBytes = sizeof(kDefaultStamp);

// The process's stamp (kStampBytes bytes, always terminated).
char* GetBuildIdStamp();

// The region whose name begins `stamp`, names tried in the order
// WorldwideNoJapan, WorldwideNoJK, Worldwide, Americas, China, Japan,
// SEAsiaAndKorea, Korean, EnglishOnly (case-sensitive); Worldwide when none
// does.
ERegionBuildType FromStamp(const char* stamp);

// Decides the process's region build type from the stamp.
void FromBuildId();

// Writes the default text back into the stamp; the region is not decided
// again.
void HackStomp();

}  // namespace paRegionBuildType
