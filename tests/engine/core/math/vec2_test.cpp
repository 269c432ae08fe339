#include "engine/core/math/vec2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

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

TEST(Vec2, ClampedDirectionTurnsByTheClampedSignedAngle) {
  const paVec2::Turn turn = paVec2{0.0f, 1.0f}.ClampedDirection({-1.0f, 0.0f}, -30.0f, 30.0f);
  EXPECT_FLOAT_EQ(turn.degrees, 30.0f);
  EXPECT_NEAR(turn.direction.x, -0.5f, 1e-6f);
  EXPECT_NEAR(turn.direction.y, 0.8660254f, 1e-6f);
  // The minimum wins when the bounds cross.
  EXPECT_EQ((paVec2{0.0f, 1.0f}.ClampedDirection({1.0f, 0.0f}, 10.0f, 5.0f).degrees), 10.0f);
  // Within the angle a direction is kept; beyond it the reference turns
  // towards it.
  EXPECT_EQ((paVec2{0.8f, 0.6f}.ClampedToAngle({1.0f, 0.0f}, 40.0f)), (paVec2{0.8f, 0.6f}));
  const paVec2 clamped = paVec2{0.0f, -1.0f}.ClampedToAngle({1.0f, 0.0f}, 30.0f);
  EXPECT_NEAR(clamped.x, 0.8660254f, 1e-6f);
  EXPECT_NEAR(clamped.y, -0.5f, 1e-6f);
}

TEST(Vec2, DistancesDirectionsAndText) {
  EXPECT_FALSE(paVec2::DistanceFromRay({-1.0f, 5.0f}, {}, {1.0f, 0.0f}).has_value());  // behind the origin
  EXPECT_EQ(paVec2::DistanceFromRay({3.0f, -2.0f}, {}, {1.0f, 0.0f}), 2.0f);
  EXPECT_EQ(paVec2::DistanceFromSegment({5.0f, 4.0f}, {}, {2.0f, 0.0f}), 5.0f);
  EXPECT_FLOAT_EQ(paVec2::DistanceFromSegment({1.0f, 4.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}), std::sqrt(5.0f));
  const paDirectionAndLength<paVec2> none = paVec2{}.DirectionAndLength();
  EXPECT_EQ(none.direction, (paVec2{0.0f, 0.0f}));
  EXPECT_EQ(none.length, 0.0f);
  EXPECT_EQ(paVec2::DirectionAndDistance({4.0f, 6.0f}, {1.0f, 2.0f}).length, 5.0f);
  EXPECT_EQ((paVec2::HalfPointOfIncludedAngle({}, {1.0f, 0.0f}, {0.0f, 1.0f})), (paVec2{1.0f, 1.0f}));
  EXPECT_EQ(paVec2::FromText("1.5,2,3"), (paVec2{1.5f, 2.0f}));
  EXPECT_FALSE(paVec2::FromText("12").has_value());
  EXPECT_FALSE(paVec2::FromText(nullptr).has_value());
}
