#include "engine/core/math/curves/minimum_jerk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MinimumJerkDecayTest, StartsAtTheOffsetAndEndsAtRest) {
  const struct {
    float offset, velocity;
  } cases[] = {{2.0f, 0.0f}, {2.0f, 3.0f}, {-1.5f, -0.5f}, {0.8f, -0.4f}};
  const float duration = 1.5f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.velocity);
    EXPECT_FLOAT_EQ(paMinimumJerkDecay(c.offset, c.velocity, duration, 0.0f), c.offset);
    EXPECT_EQ(paMinimumJerkDecay(c.offset, c.velocity, duration, duration), 0.0f);
    EXPECT_EQ(paMinimumJerkDecay(c.offset, c.velocity, duration, 5.0f), 0.0f);
    // Arrives at rest: just before the end hardly anything is left.
    EXPECT_LT(std::fabs(paMinimumJerkDecay(c.offset, c.velocity, duration, duration - 0.01f)), 1e-4f);
  }
}

TEST(MinimumJerkDecayTest, VelocityAwayFromZeroIsIgnored) {
  for (float t : {0.2f, 0.7f, 1.1f}) {
    EXPECT_EQ(paMinimumJerkDecay(1.0f, 4.0f, 1.5f, t), paMinimumJerkDecay(1.0f, 0.0f, 1.5f, t));
    EXPECT_EQ(paMinimumJerkDecay(-1.0f, -4.0f, 1.5f, t), -paMinimumJerkDecay(1.0f, 0.0f, 1.5f, t));
  }
  // From rest: X (1 - 10 s^3 + 15 s^4 - 6 s^5) with s = t / T; half way 0.5.
  EXPECT_FLOAT_EQ(paMinimumJerkDecay(1.0f, 0.0f, 2.0f, 1.0f), 0.5f);
}

// Values worked out from the quintic in double precision; the second case has
// a starting acceleration (A = 64/9).
TEST(MinimumJerkDecayTest, MidwayValues) {
  EXPECT_NEAR(paMinimumJerkDecay(0.8f, -0.4f, 1.5f, 0.5f), 0.51358025f, 1e-6f);
  EXPECT_NEAR(paMinimumJerkDecay(1.0f, -3.0f, 1.5f, 0.5f), 0.16460905f, 1e-6f);
  EXPECT_NEAR(paMinimumJerkDecay(-1.0f, 3.0f, 1.5f, 0.5f), -0.16460905f, 1e-6f);
}

TEST(MinimumJerkDecayTest, FastApproachShortensTheDuration) {
  // 5 * 1 / 10 = 0.5 s instead of 2 s.
  EXPECT_EQ(paMinimumJerkDecay(1.0f, -10.0f, 2.0f, 0.5f), 0.0f);
  EXPECT_NE(paMinimumJerkDecay(1.0f, -10.0f, 2.0f, 0.45f), 0.0f);
  EXPECT_NE(paMinimumJerkDecay(1.0f, -1.0f, 2.0f, 1.9f), 0.0f);  // slow approach keeps 2 s
}

TEST(MinimumJerkDecayTest, ZeroOffset) { EXPECT_EQ(paMinimumJerkDecay(0.0f, 5.0f, 1.0f, 0.1f), 0.0f); }

}  // namespace
