#include "engine/core/math/normal_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/math/normal_random2.h"
#include "engine/core/math/random.h"

namespace {

// Seed 0 draws 1037688915, 139659065, 800097109, 633581712. The standard
// values below were worked out from those draws in double precision.
constexpr float kFirstStandard = -0.36469016f;   // angle draw 1, radius draw 2
constexpr float kSecondStandard = -0.58219500f;  // angle draw 3, radius draw 4

TEST(NormalRandomTest, SampleFromTwoDraws) {
  int32_t state = 0;
  const CNormalRandom distribution{3.0f, 2.0f};
  EXPECT_NEAR(paNormalRandom::Next(distribution, state), 3.0f + 2.0f * kFirstStandard, 2e-6f);
  EXPECT_EQ(state, 139659065);
  EXPECT_NEAR(paNormalRandom::Next(distribution, state), 3.0f + 2.0f * kSecondStandard, 2e-6f);
  EXPECT_EQ(state, 633581712);
}

TEST(NormalRandomTest, ZeroSigmaGivesTheMean) {
  int32_t state = 12345;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(paNormalRandom::Next(CNormalRandom{4.5f, 0.0f}, state), 4.5f);
}

TEST(NormalRandomTest, LargestRadiusDrawStaysFinite) {
  // 1 - u is exactly 0 for the largest draw and is raised to FLT_EPSILON.
  EXPECT_NEAR(paNormalRandom::StandardFromDraws(0, INT_MAX), 5.6466601f, 1e-5f);
  EXPECT_EQ(paNormalRandom::StandardFromDraws(0, 0), 0.0f);
}

TEST(NormalRandomTest, SamplesHaveTheDistributionsMoments) {
  const CNormalRandom distribution{-1.0f, 0.5f};
  int32_t state = 4242;
  const int count = 40000;
  double sum = 0.0;
  double squares = 0.0;
  for (int i = 0; i < count; ++i) {
    const double x = paNormalRandom::Next(distribution, state);
    sum += x;
    squares += x * x;
  }
  const double mean = sum / count;
  EXPECT_NEAR(mean, -1.0, 0.01);
  EXPECT_NEAR(std::sqrt(squares / count - mean * mean), 0.5, 0.01);
}

TEST(NormalRandomTest, Density) {
  EXPECT_EQ(paNormalRandom::Pdf(CNormalRandom{0.0f, 1.0f}, 0.0f), 0.39894232f);
  EXPECT_NEAR(paNormalRandom::Pdf(CNormalRandom{2.0f, 0.5f}, 2.5f), 0.48394145f, 1e-6f);  // e^-0.5 * 0.79788
  EXPECT_EQ(paNormalRandom::Pdf(CNormalRandom{1.0f, 2.0f}, 4.0f), paNormalRandom::Pdf(CNormalRandom{1.0f, 2.0f}, -2.0f));
}

// The width takes the first two draws and lands in y; the depth the next two
// and lands in x.
TEST(NormalRandomTest, PairDrawOrder) {
  const CNormalRandom2 pair{CNormalRandom{10.0f, 1.0f}, CNormalRandom{-5.0f, 3.0f}};
  int32_t state = 0;
  paVec2 sample;
  paNormalRandom2::Next(sample, pair, state);
  EXPECT_NEAR(sample.y, 10.0f + kFirstStandard, 2e-6f);
  EXPECT_NEAR(sample.x, -5.0f + 3.0f * kSecondStandard, 4e-6f);
  EXPECT_EQ(state, 633581712);

  const paVec2 p{-4.0f, 11.0f};
  EXPECT_EQ(paNormalRandom2::Pdf(pair, p),
            paNormalRandom::Pdf(pair.m_depth, -4.0f) * paNormalRandom::Pdf(pair.m_width, 11.0f));
}

}  // namespace
