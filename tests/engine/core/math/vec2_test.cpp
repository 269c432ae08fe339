#include "engine/core/math/vec2.h"

#include <gtest/gtest.h>

#include <bit>

TEST(Vec2, NormaliseOrFallsBackBelowItsThreshold) {
  const paVec2 fallback = {0.0f, 1.0f};
  paVec2 out;
  paVec2::NormaliseOr(out, {0.005f, 0.005f}, fallback);  // squared length 5e-5
  EXPECT_EQ(out, fallback);
  paVec2::NormaliseOr(out, {0.0f, -0.01f}, fallback);  // 1e-4 is above it
  EXPECT_EQ(out.y, -1.0f);
  paVec2::NormaliseOr(out, {3.0f, 4.0f}, fallback);
  EXPECT_FLOAT_EQ(out.x, 0.6f);
  EXPECT_FLOAT_EQ(out.y, 0.8f);
}

TEST(Vec2, HeadingIsPositiveTowardsMinusX) {
  EXPECT_EQ(std::bit_cast<uint32_t>(paVec2::GetHeadingDegrees({0.0f, 1.0f})), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_FLOAT_EQ(paVec2::GetHeadingDegrees({-1.0f, 0.0f}), 90.0f);
  EXPECT_FLOAT_EQ(paVec2::GetHeadingDegrees({1.0f, 0.0f}), -90.0f);
  EXPECT_FLOAT_EQ(paVec2::GetHeadingDegrees({0.0f, -1.0f}), -180.0f);
  // Slightly long directions are clamped rather than giving a NaN.
  EXPECT_FLOAT_EQ(paVec2::GetHeadingDegrees({-0.0f, 1.0000001f}), -0.0f);
}
