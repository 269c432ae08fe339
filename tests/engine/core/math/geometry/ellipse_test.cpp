#include "engine/core/math/geometry/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const paVec2& a, const paVec2& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(Ellipse, ContainmentIgnoresTheTurnAndKeepsTheOutline) {
  CEllipse ellipse = CEllipse::FromRadii({0, 0}, 2.0f, 1.0f, 0.0f);
  EXPECT_EQ(ellipse.GetRadius(), (paVec2{2.0f, 1.0f}));
  EXPECT_TRUE(ellipse.ContainsPoint({2.0f, 0.0f}));
  EXPECT_FALSE(ellipse.ContainsPoint({2.01f, 0.0f}));
  EXPECT_TRUE(ellipse.ContainsPoint({NAN, 0.0f}));
  ellipse = CEllipse::FromRadii({0, 0}, 2.0f, 1.0f, 90.0f);
  EXPECT_EQ(ellipse.m_angle, 90.0f * 0.017453292f);
  EXPECT_FALSE(ellipse.ContainsPoint({0.0f, 1.5f}));
}

TEST(Ellipse, ChordOfAnUnboundedLine) {
  const CEllipse ellipse = CEllipse::FromRadii({0, 0}, 2.0f, 1.0f, 0.0f);
  paVec2 first, second;
  ASSERT_TRUE(ellipse.GetChord({-5, 0}, {1, 0}, first, second));
  EXPECT_EQ(first, (paVec2{-2.0f, 0.0f}));
  EXPECT_EQ(second, (paVec2{2.0f, 0.0f}));
  // Crossings behind the point are answered too.
  ASSERT_TRUE(ellipse.GetChord({5, 0}, {1, 0}, first, second));
  EXPECT_EQ(first, (paVec2{-2.0f, 0.0f}));
  EXPECT_FALSE(ellipse.GetChord({-5, 2}, {1, 0}, first, second));
  EXPECT_FALSE(ellipse.GetChord({-5, 1}, {1, 0}, first, second));  // tangent
  EXPECT_FALSE(ellipse.GetChord({-5, 0}, {0, 0}, first, second));  // no direction
}

TEST(Ellipse, ChordOfATurnedEllipseLiesOnItsOutline) {
  // Turned a quarter, the radii swap: x radius 1, y radius 2 about (1, 1).
  const CEllipse ellipse = CEllipse::FromRadii({1, 1}, 2.0f, 1.0f, 90.0f);
  paVec2 first, second;
  ASSERT_TRUE(ellipse.GetChord({-4, 1}, {1, 0}, first, second));
  ExpectNear(first, {0.0f, 1.0f}, 1e-5f);
  ExpectNear(second, {2.0f, 1.0f}, 1e-5f);
  // Both points map onto the unit circle.
  ASSERT_TRUE(ellipse.GetChord({0, 0}, {0.6f, 0.8f}, first, second));
  paVec2 unit;
  EXPECT_NEAR(ellipse.ToUnitCircle(unit, first).Length(), 1.0f, 1e-5f);
  EXPECT_NEAR(ellipse.ToUnitCircle(unit, second).Length(), 1.0f, 1e-5f);
}

TEST(Ellipse, UnitCircleSpace) {
  CEllipse ellipse = CEllipse::FromRadii({3, -2}, 2.0f, 0.5f, 0.0f);
  paVec2 out;
  EXPECT_EQ(ellipse.ToUnitCircle(out, {5, -2}), (paVec2{1.0f, 0.0f}));
  EXPECT_EQ(ellipse.ToUnitCircle(out, {3, -1.5f}), (paVec2{0.0f, 1.0f}));
  for (const float degrees : {0.0f, 37.0f, -120.0f}) {
    ellipse.m_angle = degrees * 0.017453292f;
    EXPECT_EQ(ellipse.ToUnitCircle(out, {3, -2}), (paVec2{0.0f, 0.0f})) << degrees;
  }
}

TEST(Ellipse, ClampAndBindPullPointsAlongTheRayFromTheCentre) {
  const CEllipse ellipse = CEllipse::FromRadii({0, 0}, 2.0f, 1.0f, 0.0f);
  struct Case {
    const char* name;
    paVec2 p;
    paVec2 clamped;
    paVec2 bound;
  };
  const Case cases[] = {
      {"the centre stays", {0, 0}, {0, 0}, {0, 0}},
      {"just outside", {2.5f, 0}, {1.9f, 0}, {1.9f, 0}},
      {"within the margin", {1.95f, 0}, {1.9f, 0}, {1.9f, 0}},
      {"well inside", {1.0f, 0}, {1.0f, 0}, {1.9f, 0}},
      {"outside along y", {0, -3.0f}, {0, -0.9f}, {0, -0.9f}},
  };
  for (const Case& c : cases) {
    paVec2 out;
    ExpectNear(ellipse.ClampPoint(out, c.p, 0.1f), c.clamped, 1e-4f);
    ExpectNear(ellipse.BindPoint(out, c.p, 0.1f), c.bound, 1e-4f);
  }
  // An outline beyond the search's reach leaves the point where it is.
  const CEllipse huge = CEllipse::FromRadii({0, 0}, 5000.0f, 5000.0f, 0.0f);
  paVec2 out;
  EXPECT_EQ(huge.ClampPoint(out, {6000.0f, 0.0f}, 0.1f), (paVec2{6000.0f, 0.0f}));
}
