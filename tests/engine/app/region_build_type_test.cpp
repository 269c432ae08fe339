#include "engine/app/region_build_type.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RegionBuildType, LongestNameFirstAndAnythingElseIsWorldwide) {
  const struct {
    const char* stamp;
    ERegionBuildType type;
  } cases[] = {
      {paRegionBuildType::kDefaultStamp, ERegionBuildType::Worldwide},
      {"WorldwideNoJK_______IsTheBuildId", ERegionBuildType::WorldwideNoJK},
      {"WorldwideNoJapan___IsTheBuildId", ERegionBuildType::WorldwideNoJapan},
      {"Worldwide_", ERegionBuildType::Worldwide},
      {"Korean____", ERegionBuildType::Korean},
      {"SEAsiaAndKorea", ERegionBuildType::SEAsiaAndKorea},
      {"EnglishOnly", ERegionBuildType::EnglishOnly},
      {"japan_____", ERegionBuildType::Worldwide},  // case-sensitive
      {"Chin", ERegionBuildType::Worldwide},        // the whole name must match
      {"Elsewhere", ERegionBuildType::Worldwide},
  };
  for (const auto& c : cases) EXPECT_EQ(paRegionBuildType::FromStamp(c.stamp), c.type) << c.stamp;
}

TEST(RegionBuildType, StampDecidesAndHackStompRestoresTheText) {
  char* stamp = paRegionBuildType::GetBuildIdStamp();
  memcpy(stamp, "China", 5);
  paRegionBuildType::FromBuildId();
  EXPECT_EQ(paGetRegionBuildType(), ERegionBuildType::China);
  paRegionBuildType::HackStomp();
  EXPECT_STREQ(stamp, paRegionBuildType::kDefaultStamp);
  EXPECT_EQ(paGetRegionBuildType(), ERegionBuildType::China) << "not decided again";
  paResetBuildTypes();
}

}  // namespace
