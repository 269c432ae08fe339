#include "engine/app/region_build_type.h"

#include <cstring>

namespace {

char g_buildIdStamp[paRegionBuildType::kStampBytes] = "Worldwide__________IsTheBuildId";

struct RegionName {
  const char* name;
  ERegionBuildType type;
};

// Longer names first where one begins another, so "WorldwideNoJK" is not
// read as "Worldwide".
constexpr RegionName kRegionNames[] = {
    {"WorldwideNoJapan", ERegionBuildType::WorldwideNoJapan},
    {"WorldwideNoJK", ERegionBuildType::WorldwideNoJK},
    {"Worldwide", ERegionBuildType::Worldwide},
    {"Americas", ERegionBuildType::Americas},
    {"China", ERegionBuildType::China},
    {"Japan", ERegionBuildType::Japan},
    {"SEAsiaAndKorea", ERegionBuildType::SEAsiaAndKorea},
    {"Korean", ERegionBuildType::Korean},
    {"EnglishOnly", ERegionBuildType::EnglishOnly},
};

}  // namespace

namespace paRegionBuildType {

char* GetBuildIdStamp() { return g_buildIdStamp; }

ERegionBuildType FromStamp(const char* stamp) {
  if (!stamp) return ERegionBuildType::Worldwide;
  for (const RegionName& region : kRegionNames) {
    if (strncmp(stamp, region.name, strlen(region.name)) == 0) return region.type;
  }
  return ERegionBuildType::Worldwide;
}

void FromBuildId() { paSetRegionBuildType(FromStamp(g_buildIdStamp)); }

void HackStomp() { memcpy(g_buildIdStamp, kDefaultStamp, sizeof(kDefaultStamp)); }

}  // namespace paRegionBuildType
