#include "engine/core/math/direction_blend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr paVec3 kX = {1.0f, 0.0f, 0.0f, 0.0f};
constexpr paVec3 kY = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr paVec3 kZ = {0.0f, 0.0f, 1.0f, 0.0f};

void ExpectNear(const paVec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(DirectionBlend, EndpointsExactAndNonFiniteBlendsFallBackToTheTarget) {
  EXPECT_TRUE(paVec3Slerp(0.0f, kX, kY).BitwiseEquals(kX));
  EXPECT_TRUE(paVec3Slerp(1.0f, kX, kY).BitwiseEquals(kY));
  EXPECT_TRUE(paVec3Slerp(NAN, kX, kY).BitwiseEquals(kY));
  ExpectNear(paVec3Slerp(0.5f, kX, kY), 0.7071068f, 0.7071068f, 0.0f);
  // Opposite directions blend linearly through the origin.
  EXPECT_TRUE(paVec3Slerp(0.5f, kX, -kX).EqualsXyz({}));
  // A blend that is not finite answers the target.
  EXPECT_TRUE(paVec3Slerp(0.5f, {INFINITY, 0.0f, 0.0f, 0.0f}, kY).BitwiseEquals(kY));
}

TEST(DirectionBlend, SphericalBlendTurnsThroughTheWholeObtuseAngle) {
  // 135° apart: halfway is 67.5° from each (b is not flipped to −b, as a
  // rotation slerp would).
  const paVec3 b = {-0.7071068f, 0.7071068f, 0.0f, 0.0f};
  ExpectNear(paVec3SphericalBlend(kX, b, 0.5f), 0.3826834f, 0.9238795f, 0.0f);
  // The turn slerp chooses the side of a × axis for opposite directions.
  EXPECT_TRUE(paVec3TurnSlerp(0.5f, kX, -kX, kY).EqualsXyz(kX.Cross(kY)));
  ExpectNear(paVec3TurnSlerp(0.5f, kX, kZ, kY), 0.7071068f, 0.0f, 0.7071068f);
  // The toward forms keep the remaining share of the way from b.
  EXPECT_TRUE(paVec3LerpToward(kX, kY, 0.0f, 1.0f).BitwiseEquals(kX));
  EXPECT_TRUE(paVec3LerpToward(kX, kY, 1.0f, 1.0f).BitwiseEquals(kY));
  ExpectNear(paVec3SlerpToward(kX, kZ, 0.0f, 1.0f), 1.0f, 0.0f, 0.0f);
}

}  // namespace
