#include "engine/core/math/vec3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/vec3_test_support.h"

namespace {

TEST(Vec3, DirectionAndLengthLeavesTinyVectorsUndivided) {
  const paDirectionAndLength<paVec3> split = paVec3{0.0f, 3.0f, 4.0f, 0.0f}.DirectionAndLength();
  ExpectVec3Near(split.direction, 0.0f, 0.6f, 0.8f);
  EXPECT_EQ(split.length, 5.0f);
  const paVec3 tiny = {1e-20f, 0.0f, 0.0f, 0.0f};
  const paDirectionAndLength<paVec3> none = tiny.DirectionAndLength();
  EXPECT_TRUE(none.direction.BitwiseEquals(tiny));
  EXPECT_EQ(none.length, 0.0f);
  EXPECT_EQ(paVec3::DirectionAndDistance(kTestZ * 3.0f, kTestZ).length, 2.0f);
  // ConstrainLength clamps the length and leaves what is too short alone.
  EXPECT_TRUE((kTestZ * 10.0f).ConstrainLength(1.0f, 2.0f).BitwiseEquals(kTestZ * 2.0f));
  EXPECT_TRUE(tiny.ConstrainLength(1.0f, 2.0f).BitwiseEquals(tiny));
}

TEST(Vec3, ClampedLetsTheUpperBoundWinAndTheGroundHelpersMeetTheirPlane) {
  const paVec3 lowerThanUpper = paVec3{5.0f, 5.0f, 5.0f, 9.0f}.Clamped({}, -kTestX - kTestY - kTestZ);
  EXPECT_TRUE(lowerThanUpper.BitwiseEquals({-1.0f, -1.0f, -1.0f, 0.0f}));
  const paVec3 ground = paVec3::ProjectToGround({1.0f, 2.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(ground.EqualsXyz({3.0f, 0.0f, 0.0f}));
  ExpectVec3Near(kTestX.RotatedAroundYDegrees(90.0f), 0.0f, 0.0f, 1.0f);
  ExpectVec3Near(paVec3::RampUpDegrees({3.0f, 4.0f}, 45.0f), 3.0f, 5.0f, 4.0f);
  EXPECT_EQ((paVec3{0.0f, 9.0f, 0.0f, 0.0f}.GroundDirection()), (paVec2{0.0f, 0.0f}));
  EXPECT_EQ((paVec3{3.0f, 9.0f, 4.0f, 0.0f}.GroundDirection()), (paVec2{0.6f, 0.8f}));
}

TEST(Vec3, ReadsHexColoursAndText) {
  const struct {
    const char* text;
    paVec3 colour;
  } colours[] = {
      {"#FF8000", {1.0f, 128 * 0.003921569f, 0.0f, 0.0f}},
      {"ff8000", {1.0f, 128 * 0.003921569f, 0.0f, 0.0f}},
      {"0000FFzz", {0.0f, 0.0f, 1.0f, 0.0f}},  // stops at the first non-digit
      {"zz", {}},
      {nullptr, {}},
  };
  for (const auto& c : colours) {
    EXPECT_TRUE(paVec3::FromHexColour(c.text).BitwiseEquals(c.colour)) << (c.text ? c.text : "null");
  }
  EXPECT_TRUE(paVec3::FromText("1, 2.5,-3, 4")->BitwiseEquals({1.0f, 2.5f, -3.0f, 0.0f}));
  EXPECT_FALSE(paVec3::FromText("1,2").has_value());
  EXPECT_FALSE(paVec3::FromText(nullptr).has_value());
}

}  // namespace
