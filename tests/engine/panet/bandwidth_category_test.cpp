#include "engine/panet/bandwidth_category.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/text/string.h"

namespace {

TEST(BandwidthCategoryNames, AreTheInternedRecordsOfTheirTexts) {
  const char* const texts[] = {"RuleState", "Request", "Package", "Frame", "Event"};
  for (int32_t i = 0; i < kBandwidthCategoryCount; ++i) {
    const std::string copy(texts[i]);
    EXPECT_EQ(paBandwidthCategoryNames[i].GetRecord(), paString::FromText(copy.data(), copy.size()).GetRecord())
        << texts[i];
  }
  EXPECT_EQ(paBandwidthCategoryNames[static_cast<int32_t>(EBandwidthCategory::Package)], paString::FromCString("Package"));
}

TEST(BandwidthCategoryNames, ExitReleasesEveryName) {
  const paString frame = paString::FromCString("Frame");
  const int32_t held = frame.GetReferenceCount();
  paReleaseBandwidthCategoryNames();
  for (const paString& name : paBandwidthCategoryNames) EXPECT_TRUE(name.IsNull());
  EXPECT_EQ(frame.GetReferenceCount(), held - 1);

  paInternBandwidthCategoryNames();
  EXPECT_EQ(paBandwidthCategoryNames[3], frame);
}

}  // namespace
