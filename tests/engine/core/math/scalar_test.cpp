#include "engine/core/math/scalar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/math/approach.h"
#include "engine/core/math/hash_noise.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The same float, bit for bit (NaN matches NaN, −0 does not match 0).
::testing::AssertionResult SameBits(float a, float b) {
  if (std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

// One clamp serves every caller, including those that used to write it as
// nested comparisons: both forms agree on every special value, NaN and −0
// included.
TEST(ScalarTest, Clamp01KeepsNaNAndNegativeZeroAndAgreesWithTheComparisonForm) {
  const struct {
    float t;
    float expected;
  } cases[] = {
      {0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f},  {0.0f, 0.0f},    {-0.0f, -0.0f},
      {1.0f, 1.0f},   {kInf, 1.0f},  {-kInf, 0.0f}, {1e-45f, 1e-45f}, {kNaN, kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBits(paClamp01(c.t), c.expected)) << c.t;
    const float comparisonForm = c.t < 0.0f ? 0.0f : (c.t > 1.0f ? 1.0f : c.t);
    EXPECT_TRUE(SameBits(paClamp01(c.t), comparisonForm)) << c.t;
  }
}

TEST(ScalarTest, ClampsAndInverseLerpsOnOrderedEmptyAndReversedRanges) {
  EXPECT_EQ(paClamp(5.0f, 3.0f, 1.0f), 3.0f);  // empty range: low wins
  EXPECT_TRUE(std::isnan(paClamp(kNaN, 0.0f, 1.0f)));
  EXPECT_EQ(paLerpClamped(2.0f, 10.0f, 20.0f), 20.0f);
  EXPECT_TRUE(std::isnan(paLerpClamped(kNaN, 10.0f, 20.0f)));

  const struct {
    float v, a, b, expected;
  } cases[] = {
      {15, 10, 20, 0.5f}, {5, 10, 20, 0}, {25, 10, 20, 1},  // ordered
      {5, 10, 0, 0.5f},   {15, 10, 0, 0}, {-5, 10, 0, 1},   // reversed
      {5, 5, 5, 0},       {4, 5, 5, 1},                     // empty: by the side of v
  };
  for (const auto& c : cases) EXPECT_EQ(paInverseLerpClamped(c.v, c.a, c.b), c.expected) << c.v << " " << c.a;
}

TEST(ScalarTest, WrapFloorsTheQuotientAndLeavesHugeQuotientsWhole) {
  EXPECT_EQ(paWrap(-0.5f, 0.0f, 1.0f), 0.5f);
  EXPECT_EQ(paWrap(1.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(paWrap(-730.0f, 0.0f, 360.0f), 350.0f);
  EXPECT_EQ(paWrap(7.0f, 2.0f, 4.0f), 3.0f);
  // 1e20 / 1 does not fit an int32: the quotient is used as it is.
  EXPECT_EQ(paWrap(1e20f, 0.0f, 1.0f), 0.0f);
  EXPECT_TRUE(std::isnan(paWrap(5.0f, 0.0f, 0.0f)));
}

TEST(ScalarTest, AnglesBlendTheShortWayWithoutWrappingBack) {
  EXPECT_EQ(paLerpAnglesDegrees(0.5f, 350.0f, 10.0f), 360.0f);
  EXPECT_EQ(paLerpAnglesDegrees(0.5f, -90.0f, 90.0f), 180.0f);
  EXPECT_EQ(paLerpAnglesDegrees(2.0f, 10.0f, 20.0f), 20.0f);
  EXPECT_EQ(paAngleDifferenceDegrees(350.0f, 10.0f), 340.0f);
  EXPECT_EQ(paAngleDifferenceDegrees(-170.0f, 170.0f), 20.0f);
}

TEST(ScalarTest, QuadraticRootsAreRealOnlyForANonNegativeDiscriminant) {
  const paQuadraticRoots two = paSolveQuadratic(1.0f, 0.0f, -4.0f);
  EXPECT_TRUE(two.m_real);
  EXPECT_EQ(two.m_first, -2.0f);
  EXPECT_EQ(two.m_second, 2.0f);
  // A negative a orders the roots the other way.
  EXPECT_EQ(paSolveQuadratic(-1.0f, 0.0f, 4.0f).m_first, 2.0f);
  EXPECT_FALSE(paSolveQuadratic(1.0f, 0.0f, 4.0f).m_real);
  EXPECT_FALSE(paSolveQuadratic(kNaN, 1.0f, 1.0f).m_real);
}

TEST(ScalarTest, IntegerHelpersWrapAt32Bits) {
  EXPECT_EQ(paAlignUp(13, 8), 16u);
  EXPECT_EQ(paAlignUp(16, 8), 16u);
  EXPECT_EQ(paAlignUp(0xFFFFFFFFu, 8), 0u);
  EXPECT_EQ(paLog2OfPowerOfTwo(64), 6);
  EXPECT_EQ(paLog2OfPowerOfTwo(12), 2);  // the lowest set bit
  EXPECT_EQ(paLog2OfPowerOfTwo(0), 31);
}

TEST(ScalarTest, GaussiansAndTheBellInvertEachOther) {
  EXPECT_NEAR(paGaussian(0.0f, 0.0f, 1.0f), 0.3989423f, 1e-7f);
  EXPECT_NEAR(paGaussianBellX(2.0f, 4.0f, paGaussianBellY(2.0f, 4.0f, 1.5f)), 1.5f, 1e-5f);
  EXPECT_FALSE(std::isfinite(paGaussian(0.0f, 0.0f, 0.0f)));
}

TEST(HashNoiseTest, FixedValuesAndTheLatticeRelation) {
  EXPECT_EQ(paHashNoise(0), static_cast<float>(1.0 - 1376312589.0 / 1073741824.0));
  EXPECT_EQ(paHashNoise2D(3, 2), paHashNoise(2 * 57 + 3));
  // Lattice numbers wrap: (−1, −1) is 0xFFFFFFFF·57 + 0xFFFFFFFF.
  EXPECT_EQ(paHashNoise2D(0xFFFFFFFFu, 0xFFFFFFFFu), paHashNoise(0xFFFFFFC6u));
  for (uint32_t n : {0u, 1u, 7u, 12345u, 0x80000000u, 0xFFFFFFFFu}) {
    const float v = paHashNoise(n);
    EXPECT_GT(v, -1.0f) << n;
    EXPECT_LE(v, 1.0f) << n;
    EXPECT_FLOAT_EQ(paHashNoiseRanged(n, 10.0f, 20.0f), 10.0f + 10.0f * (v + 1.0f) * 0.5f) << n;
  }
}

TEST(ApproachTest, LerpTowardAndAccelerateStopAtTheTarget) {
  EXPECT_EQ(paLerpToward(0.0f, 10.0f, 0.5f, 1.0f), 5.0f);
  EXPECT_EQ(paLerpToward(0.0f, 10.0f, 0.5f, 2.0f), 7.5f);
  EXPECT_EQ(paLerpToward(0.0f, 10.0f, 2.0f, 1.0f), 10.0f);  // (1 − rate)^p below 0 is clamped
  EXPECT_EQ(paVec2Accelerate({0, 0}, {10, 0}, 2.0f, 0.5f), (paVec2{1.0f, 0.0f}));
  EXPECT_EQ(paVec2Accelerate({0, 0}, {10, 0}, 100.0f, 1.0f), (paVec2{10.0f, 0.0f}));
  EXPECT_EQ(paVec2Accelerate({3, 3}, {3, 3}, 1.0f, 1.0f), (paVec2{3.0f, 3.0f}));
  // A NaN step is not "short of the target": it lands there.
  EXPECT_EQ(paVec2Accelerate({1, 1}, {3, 4}, 1.0f, kNaN), (paVec2{3.0f, 4.0f}));
}

}  // namespace
