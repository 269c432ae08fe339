#include "engine/core/math/curves/scalar_curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/curves/vec3_splines.h"

namespace {

// The power form is the Bernstein cubic through d (u = 0), c, b, a (u = 1).
TEST(ScalarCurvesTest, BezierPowerFormMatchesTheBernsteinForm) {
  const float a = 4.0f, b = -1.0f, c = 3.0f, d = 2.0f;
  for (float u : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    const float r = 1.0f - u;
    const float bernstein = d * r * r * r + 3.0f * c * u * r * r + 3.0f * b * u * u * r + a * u * u * u;
    EXPECT_NEAR(paBezierPower(u, a, b, c, d), bernstein, 1e-5f) << u;
  }
  // Unclamped here, clamped in paBezierClamped and paCurve.
  EXPECT_NE(paBezierPower(2.0f, a, b, c, d), a);
  EXPECT_EQ(paBezierClamped(2.0f, a, b, c, d), a);
  EXPECT_EQ(paBezierClamped(-1.0f, a, b, c, d), d);
  EXPECT_EQ(paCurve(0.0f, 0.25f, 0.75f), 0.25f);
  EXPECT_EQ(paCurve(7.0f, 0.25f, 0.75f), 0.75f);
  EXPECT_TRUE(std::isnan(paBezierClamped(NAN, a, b, c, d)));
}

TEST(ScalarCurvesTest, EasingClampsAndSmoothstepsDoNot) {
  EXPECT_EQ(paEaseInCubic(0.5f, 0.0f, 8.0f), 1.0f);
  EXPECT_EQ(paEaseOutCubic(0.5f, 0.0f, 8.0f), 7.0f);
  EXPECT_EQ(paEaseInCubic(2.0f, 0.0f, 8.0f), 8.0f);
  EXPECT_EQ(paBounceOutBetween(1.0f, 2.0f, 4.0f), 4.0f);
  EXPECT_EQ(paBounceOutBetween(-3.0f, 2.0f, 4.0f), 2.0f);
  EXPECT_EQ(paBounceInBetween(0.0f, 2.0f, 4.0f), 0.0f);  // 4 − bounceOut(1) = 4 − 4
  EXPECT_EQ(paSmoothstep(0.5f), 0.5f);
  EXPECT_EQ(paSmoothstep(2.0f), -4.0f);
  EXPECT_EQ(paSmootherstep(0.5f), 0.5f);
  EXPECT_EQ(paSmootheststep(0.5f), 0.5f);
  EXPECT_EQ(paSmoothstepDerivative(0.5f), 1.5f);
}

TEST(Vec3SplinesTest, EndsTangentsAndAllFourLanes) {
  const paVec3 p0 = {0, 0, 0, 1}, p1 = {1, 2, 0, 3}, p2 = {2, 0, 0, 5};
  EXPECT_TRUE(paVec3QuadraticBezier(0.5f, p0, p1, p2).EqualsXyz({1, 1, 0, 0}));
  EXPECT_EQ(paVec3QuadraticBezier(0.5f, p0, p1, p2).w, 3.0f);
  const paVec3 m0 = {1, 0, 0, 0}, q = {5, 6, 7, 0}, m1 = {0, 1, 0, 0};
  EXPECT_TRUE(paVec3CubicHermite(0.0f, p0, m0, q, m1).EqualsXyz(p0));
  EXPECT_TRUE(paVec3CubicHermite(1.0f, p0, m0, q, m1).EqualsXyz(q));
  EXPECT_TRUE(paVec3CubicHermite(0.5f, {}, {}, {4, 0, 0, 0}, {}).EqualsXyz({2, 0, 0, 0}));
}

}  // namespace
