#include <gtest/gtest.h>

#include "runtime_values_fixture.h"

namespace {

using AssetLoadingTest = RuntimeValuesTest;

TEST_F(AssetLoadingTest, SlowLoadingChecksAreOff) {
  EXPECT_TRUE(Returns("return areSlowLoadingChecksEnabled()", {false}));
}

}  // namespace
