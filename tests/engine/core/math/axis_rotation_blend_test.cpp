#include "engine/core/math/axis_rotation_blend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

paQuat AboutY(float radians) { return {0.0f, std::sin(radians / 2.0f), 0.0f, std::cos(radians / 2.0f)}; }
paQuat AboutX(float radians) { return {std::sin(radians / 2.0f), 0.0f, 0.0f, std::cos(radians / 2.0f)}; }

TEST(AxisRotationBlendTest, QuarterTurnAboutY) {
  const float quarter = 1.5707964f;
  const struct {
    paQuat current;
    float remaining;  // the angle still to turn
  } cases[] = {
      {paQuat::Identity(), quarter},
      {AboutY(quarter / 2.0f), quarter / 2.0f},  // half way already: half the speed
  };
  const paQuat start = AboutX(0.6f);
  for (const auto& c : cases) {
    paAxisRotationBlend blend;
    // The same turns relative to a start that is not the identity.
    paAxisRotationBlend::Setup(blend, c.current * start, AboutY(quarter) * start, start, 2.0f);
    EXPECT_NEAR(blend.m_axis.x, 0.0f, 1e-6f);
    EXPECT_NEAR(blend.m_axis.y, 1.0f, 1e-6f);
    EXPECT_NEAR(blend.m_axis.z, 0.0f, 1e-6f);
    EXPECT_NEAR(blend.m_axis.w, 1.0f, 1e-6f);  // cos / sin of the half angle: the fourth lane is divided too
    EXPECT_NEAR(blend.m_totalAngle, quarter, 1e-6f);
    EXPECT_NEAR(blend.m_angularSpeed, c.remaining / 2.0f, 1e-6f);
    EXPECT_EQ(blend.m_active, 1);
  }
}

TEST(AxisRotationBlendTest, NoTurnUsesTheXAxis) {
  paAxisRotationBlend blend;
  // Inputs need not be unit length.
  paAxisRotationBlend::Setup(blend, paQuat::Identity(), paQuat::Identity() * 3.0f, paQuat::Identity(), 1.0f);
  EXPECT_EQ(blend.m_axis.x, 1.0f);
  EXPECT_EQ(blend.m_axis.y, 0.0f);
  EXPECT_EQ(blend.m_axis.w, 0.0f);
  EXPECT_EQ(blend.m_totalAngle, 0.0f);
  EXPECT_EQ(blend.m_angularSpeed, 0.0f);
}

}  // namespace
