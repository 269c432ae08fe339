#include "engine/core/runtime/asset_log.h"

#include <gtest/gtest.h>

namespace {

TEST(AssetLogTest, LogsNothing) {
  int context = 0;
  EXPECT_FALSE(paAssetLog(&context, 3, "Callback %s on already loaded %s", "onLoad", "court.dds"));
  EXPECT_FALSE(paAssetLog(nullptr, 0, "plain"));
}

}  // namespace
