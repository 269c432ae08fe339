#include "engine/core/math/smooth_damp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(SmoothDamp, ApproachesWithoutPassingAndRestsAtTheTarget) {
  float x = 0.0f;
  float v = 0.0f;
  paVec3 p = {0.0f, 0.0f, 0.0f, 0.0f};
  paVec3 pv;
  for (int i = 0; i < 600; ++i) {
    const paSmoothDampStep<float> step = paSmoothDamp(x, 10.0f, v, 0.3f, 1000.0f, 1.0f / 60.0f);
    ASSERT_LE(step.position, 10.0f);
    ASSERT_GE(step.position, x);
    x = step.position;
    v = step.velocity;
    const paSmoothDampStep<paVec3> step3 = paSmoothDamp(p, {0.0f, 0.0f, 10.0f, 0.0f}, pv, 0.3f, 1000.0f, 1.0f / 60.0f);
    ASSERT_LE(step3.position.z, 10.0f);
    p = step3.position;
    pv = step3.velocity;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_NEAR(p.z, 10.0f, 1e-3f);
  // A step that would pass stops on the target, at rest.
  const paSmoothDampStep<float> past = paSmoothDamp(9.99f, 10.0f, 50.0f, 0.3f, 1000.0f, 1.0f);
  EXPECT_EQ(past.position, 10.0f);
  EXPECT_EQ(past.velocity, 0.0f);
  const paSmoothDampStep<paVec3> past3 =
      paSmoothDamp(paVec3{0.0f, 0.0f, 9.99f, 0.0f}, paVec3{0.0f, 0.0f, 10.0f, 0.0f}, paVec3{0.0f, 0.0f, 50.0f, 0.0f},
                   0.3f, 1000.0f, 1.0f);
  EXPECT_TRUE(past3.position.BitwiseEquals({0.0f, 0.0f, 10.0f, 0.0f}));
  EXPECT_TRUE(past3.velocity.BitwiseEquals({0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(SmoothDamp, NoTimeChangesNothingAndTheSmoothTimeHasAFloor) {
  const paSmoothDampStep<float> still = paSmoothDamp(1.0f, 5.0f, 3.0f, 0.3f, 10.0f, 0.0f);
  EXPECT_EQ(still.position, 1.0f);
  EXPECT_EQ(still.velocity, 3.0f);
  const paSmoothDampStep<paVec2> still2 =
      paSmoothDamp(paVec2{1.0f, 2.0f}, paVec2{}, paVec2{4.0f, 5.0f}, 1.0f, 10.0f, -1.0f);
  EXPECT_EQ(still2.position, (paVec2{1.0f, 2.0f}));
  EXPECT_EQ(still2.velocity, (paVec2{4.0f, 5.0f}));
  // A smooth time of 0 or NaN steps as 1e-4.
  const paSmoothDampStep<float> floor = paSmoothDamp(0.0f, 1.0f, 0.0f, 1e-4f, 1e6f, 1e-5f);
  for (const float smoothTime : {0.0f, NAN}) {
    const paSmoothDampStep<float> step = paSmoothDamp(0.0f, 1.0f, 0.0f, smoothTime, 1e6f, 1e-5f);
    EXPECT_EQ(Bits(step.position), Bits(floor.position));
  }
}

// The number and the vectors keep the rules scripts see: a step from the
// target itself that ends below it stops for the number and not for the
// vectors; a change longer than maxSpeed·smoothTime is cut to it by both.
TEST(SmoothDamp, NumberAndVectorsKeepTheirOwnStoppingRule) {
  const paSmoothDampStep<float> number = paSmoothDamp(0.0f, 0.0f, -1.0f, 0.5f, 10.0f, 0.1f);
  EXPECT_EQ(number.position, 0.0f);
  EXPECT_EQ(number.velocity, 0.0f);
  const paSmoothDampStep<paVec3> vector =
      paSmoothDamp(paVec3{}, paVec3{}, paVec3{-1.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 10.0f, 0.1f);
  EXPECT_LT(vector.position.x, 0.0f);
  EXPECT_LT(vector.velocity.x, 0.0f);

  const paSmoothDampStep<float> far = paSmoothDamp(100.0f, 0.0f, 0.0f, 0.5f, 2.0f, 0.1f);
  const paSmoothDampStep<float> limit = paSmoothDamp(1.0f, 0.0f, 0.0f, 0.5f, 2.0f, 0.1f);
  EXPECT_FLOAT_EQ(far.position - 99.0f, limit.position);
  const paSmoothDampStep<paVec3> far3 =
      paSmoothDamp(paVec3{100.0f, 0.0f, 0.0f, 0.0f}, paVec3{}, paVec3{}, 0.5f, 2.0f, 0.1f);
  EXPECT_FLOAT_EQ(far3.position.x - 99.0f, limit.position);
}

// vec2 is the vector spring on the ground plane: the same bits as vec3 with
// (x, 0, y).
TEST(SmoothDamp, Vec2StepsAsVec3OnTheGroundPlane) {
  const paSmoothDampStep<paVec2> flat =
      paSmoothDamp(paVec2{3.0f, -4.0f}, paVec2{0.5f, 1.0f}, paVec2{1.0f, 2.0f}, 0.4f, 3.0f, 1.0f / 30.0f);
  const paSmoothDampStep<paVec3> space = paSmoothDamp(paVec3{3.0f, 0.0f, -4.0f, 0.0f}, paVec3{0.5f, 0.0f, 1.0f, 0.0f},
                                                      paVec3{1.0f, 0.0f, 2.0f, 0.0f}, 0.4f, 3.0f, 1.0f / 30.0f);
  EXPECT_EQ(Bits(flat.position.x), Bits(space.position.x));
  EXPECT_EQ(Bits(flat.position.y), Bits(space.position.z));
  EXPECT_EQ(Bits(flat.velocity.y), Bits(space.velocity.z));
}

TEST(SmoothDamp, RemainingShareIsClampedToTheUnitRange) {
  const struct {
    float rate;
    float power;
    float share;
  } cases[] = {{0.0f, 3.0f, 1.0f}, {1.0f, 2.0f, 0.0f}, {0.5f, 2.0f, 0.25f}, {2.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(paRemainingShare(c.rate, c.power), c.share) << c.rate << " " << c.power;
  EXPECT_TRUE(std::isnan(paRemainingShare(NAN, 1.0f)));
}

}  // namespace
