#include "engine/core/math/direction_blend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/vec3_test_support.h"

namespace {

TEST(DirectionBlend, EndpointsExactAndNonFiniteBlendsFallBackToTheTarget) {
  EXPECT_TRUE(paVec3Slerp(0.0f, kTestX, kTestY).BitwiseEquals(kTestX));
  EXPECT_TRUE(paVec3Slerp(1.0f, kTestX, kTestY).BitwiseEquals(kTestY));
  EXPECT_TRUE(paVec3Slerp(NAN, kTestX, kTestY).BitwiseEquals(kTestY));
  ExpectVec3Near(paVec3Slerp(0.5f, kTestX, kTestY), 0.7071068f, 0.7071068f, 0.0f);
  // Opposite directions blend linearly through the origin.
  EXPECT_TRUE(paVec3Slerp(0.5f, kTestX, -kTestX).EqualsXyz({}));
  // A blend that is not finite answers the target.
  EXPECT_TRUE(paVec3Slerp(0.5f, {INFINITY, 0.0f, 0.0f, 0.0f}, kTestY).BitwiseEquals(kTestY));
}

TEST(DirectionBlend, SphericalBlendTurnsThroughTheWholeObtuseAngle) {
  // 135° apart: halfway is 67.5° from each (b is not flipped to −b, as a
  // rotation slerp would).
  const paVec3 b = {-0.7071068f, 0.7071068f, 0.0f, 0.0f};
  ExpectVec3Near(paVec3SphericalBlend(kTestX, b, 0.5f), 0.3826834f, 0.9238795f, 0.0f);
  // The turn slerp chooses the side of a × axis for opposite directions.
  EXPECT_TRUE(paVec3TurnSlerp(0.5f, kTestX, -kTestX, kTestY).EqualsXyz(kTestX.Cross(kTestY)));
  ExpectVec3Near(paVec3TurnSlerp(0.5f, kTestX, kTestZ, kTestY), 0.7071068f, 0.0f, 0.7071068f);
  // The toward forms keep the remaining share of the way from b.
  EXPECT_TRUE(paVec3LerpToward(kTestX, kTestY, 0.0f, 1.0f).BitwiseEquals(kTestX));
  EXPECT_TRUE(paVec3LerpToward(kTestX, kTestY, 1.0f, 1.0f).BitwiseEquals(kTestY));
  ExpectVec3Near(paVec3SlerpToward(kTestX, kTestZ, 0.0f, 1.0f), 1.0f, 0.0f, 0.0f);
}

}  // namespace
