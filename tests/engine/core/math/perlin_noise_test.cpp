#include "engine/core/math/perlin_noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reference values of the published algorithm, worked out in double precision.
TEST(PerlinNoiseTest, ReferenceValues) {
  const struct {
    float x, y, z;
    float value;
  } cases[] = {
      {3.14f, 42.0f, 7.0f, 0.13691996f},
      {0.5f, 0.5f, 0.5f, -0.25f},
      {-1.25f, 2.75f, -0.5f, 0.24694490f},  // negative cells wrap to 255
      {100.3f, -7.6f, 0.9f, -0.20207727f},
  };
  for (const auto& c : cases) EXPECT_NEAR(paPerlinNoise3(c.x, c.y, c.z), c.value, 2e-5f) << c.x << " " << c.y << " " << c.z;
}

TEST(PerlinNoiseTest, ZeroOnTheLattice) {
  for (float x : {-3.0f, 0.0f, 1.0f, 255.0f, 256.0f})
    for (float y : {-1.0f, 2.0f, 1000.0f}) EXPECT_EQ(paPerlinNoise3(x, y, 3.0f), 0.0f);
}

TEST(PerlinNoiseTest, PeriodicOver256Cells) {
  EXPECT_EQ(paPerlinNoise3(0.25f, 1.5f, 2.75f), paPerlinNoise3(256.25f, 1.5f, 2.75f));
  EXPECT_EQ(paPerlinNoise3(0.25f, 1.5f, 2.75f), paPerlinNoise3(0.25f, -254.5f, 2.75f));
}

TEST(PerlinNoiseTest, ContinuousAndBounded) {
  float previous = paPerlinNoise3(0.0f, 0.3f, 0.7f);
  for (int i = 1; i <= 4000; ++i) {
    const float value = paPerlinNoise3(static_cast<float>(i) * 0.001f, 0.3f, 0.7f);
    EXPECT_LE(std::fabs(value - previous), 0.005f) << i;
    EXPECT_LE(std::fabs(value), 1.0f);
    previous = value;
  }
}

TEST(PerlinNoiseTest, HugeCoordinatesStayDefined) {
  // Beyond 2^24 every float is a whole number, so the point is on the lattice.
  EXPECT_EQ(paPerlinNoise3(3e9f, -5e10f, 1e30f), 0.0f);
  EXPECT_TRUE(std::isfinite(paPerlinNoise3(3e9f, 0.5f, 0.5f)));
}

}  // namespace
