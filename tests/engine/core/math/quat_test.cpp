#include "engine/core/math/quat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

void ExpectQuatNear(const paQuat& actual, const paQuat& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

paQuat AxisAngle(float x, float y, float z, float angle) {
  const float s = std::sin(angle * 0.5f);
  return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

}  // namespace

TEST(Quat, ProductComposesRightToLeftAndRotatesByTheYUpConvention) {
  const paQuat quarterY = AxisAngle(0, 1, 0, kHalfPi);
  const paQuat quarterX = AxisAngle(1, 0, 0, kHalfPi);
  paVec3 v;
  // A positive turn about +Y takes +Z towards +X.
  paQuatRotate(v, quarterY, paVec3{0, 0, 1});
  EXPECT_NEAR(v.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
  EXPECT_EQ(v.w, 0.0f);
  // quarterY·quarterX applies the x turn first: +Y → +Z → +X.
  paQuat both;
  paQuatMultiply(both, quarterY, quarterX);
  paQuatRotate(v, both, paVec3{0, 1, 0, 7.0f});
  EXPECT_NEAR(v.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
  EXPECT_EQ(v.w, 0.0f);
  // q·q̄ is the identity; the output may be an input.
  paQuat q = both;
  paQuatMultiply(q, q, both.Conjugate());
  ExpectQuatNear(q, paQuat::Identity(), 1e-6f);
}

TEST(Quat, NormaliseDividesByTheLength) {
  paQuat q;
  paQuatNormalise(q, paQuat{0, 3, 0, 4});
  ExpectQuatNear(q, {0, 0.6f, 0, 0.8f}, 1e-7f);
  paQuatNormalise(q, paQuat{});
  EXPECT_TRUE(std::isnan(q.w));
}

TEST(QuatSlerp, EndpointsAndMidpoint) {
  const paQuat a = AxisAngle(0, 1, 0, 0.2f);
  const paQuat b = AxisAngle(0, 1, 0, 1.4f);
  paQuat q;
  paQuatSlerp(q, 0.0f, a, b, kSlerpLinearThreshold);
  ExpectQuatNear(q, a, 2e-6f);
  paQuatSlerp(q, 1.0f, a, b, kSlerpLinearThreshold);
  ExpectQuatNear(q, b, 2e-6f);
  // The midpoint lies on the arc, half way in angle.
  paQuatSlerp(q, 0.5f, a, b, kSlerpLinearThreshold);
  ExpectQuatNear(q, AxisAngle(0, 1, 0, 0.8f), 2e-5f);
  EXPECT_NEAR(q.Dot(q), 1.0f, 4e-5f);
}

TEST(QuatSlerp, TakesTheShorterArc) {
  const paQuat a = AxisAngle(0, 0, 1, 0.3f);
  const paQuat b = -AxisAngle(0, 0, 1, 1.1f);  // the same rotation the long way round
  paQuat q;
  paQuatSlerp(q, 0.5f, a, b, kSlerpLinearThreshold);
  // a was flipped, so the result is the negated short-arc midpoint.
  ExpectQuatNear(q, -AxisAngle(0, 0, 1, 0.7f), 2e-5f);
}

TEST(QuatSlerp, CloseRotationsInterpolateLinearlyWithoutNormalising) {
  const paQuat a = {0.6f, 0.0f, 0.0f, 0.8f};
  paQuat q;
  // a and −a: the negative dot flips a and |dot| = 1 selects linear weights.
  paQuatSlerp(q, 0.5f, a, -a, kSlerpLinearThreshold);
  EXPECT_EQ(q.x, -0.6f);
  EXPECT_EQ(q.w, -0.8f);
  // Linear weights leave the result short of unit length.
  const paQuat b = AxisAngle(1, 0, 0, 0.02f);
  const paQuat c = AxisAngle(1, 0, 0, 0.06f);
  paQuatSlerp(q, 0.5f, b, c, kSlerpLinearThreshold);
  EXPECT_EQ(q.x, 0.5f * b.x + 0.5f * c.x);
  EXPECT_LT(q.Dot(q), 1.0f);
}

TEST(QuatEuler, RoundTripsWhileYIsWithinAQuarterTurn) {
  const paVec3 cases[] = {{0.3f, -0.7f, 1.2f}, {-2.5f, 1.4f, -3.0f}, {0, 0, 0}, {3.0f, -1.5f, 0.1f}};
  for (const paVec3& angles : cases) {
    paQuat q;
    paVec3 back;
    paQuatToEulerAngles(back, paQuatFromEulerAngles(q, angles));
    EXPECT_NEAR(back.x, angles.x, 2e-4f);
    EXPECT_NEAR(back.y, angles.y, 2e-4f);
    EXPECT_NEAR(back.z, angles.z, 2e-4f);
    EXPECT_EQ(back.w, 0.0f);
  }
}

TEST(QuatEuler, AppliesXThenYThenZ) {
  paQuat q;
  paQuatFromEulerAngles(q, paVec3{0.4f, -0.9f, 2.1f});
  const paQuat expected = AxisAngle(0, 0, 1, 2.1f) * AxisAngle(0, 1, 0, -0.9f) * AxisAngle(1, 0, 0, 0.4f);
  ExpectQuatNear(q, expected, 1e-6f);
}

TEST(Quat, AxisAngleBetweenIsNotShortened) {
  const paQuat q = paQuat::RotationYDegrees(40.0f);
  const paQuat::AxisAngle same = paQuat::AxisAngleBetween(q, q);
  EXPECT_TRUE(same.axis.BitwiseEquals({1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(same.radians, 0.0f);
  const paQuat::AxisAngle quarter = paQuat::AxisAngleBetween(paQuat::Identity(), paQuat::RotationZDegrees(90.0f));
  EXPECT_NEAR(quarter.axis.z, 1.0f, 1e-5f);
  EXPECT_NEAR(quarter.radians, kHalfPi, 1e-5f);
  const paQuat::AxisAngle longWay =
      paQuat::AxisAngleBetween(paQuat::Identity(), {0.0f, -0.7071068f, 0.0f, -0.7071068f});
  EXPECT_NEAR(longWay.radians, 3.0f * kHalfPi, 1e-4f);
}

TEST(Quat, DegreeConstructionsAgreeWithTheRadianOnes) {
  EXPECT_TRUE(paQuat::FromEulerDegrees(0.0f, 90.0f, 0.0f)
                  .ApproxEquals(paQuat::FromEulerRadians(0.0f, kHalfPi, 0.0f), 2e-6f));
  EXPECT_TRUE(paQuat::FromDir2({1.0f, 0.0f}).ApproxEquals(paQuat::RotationYDegrees(90.0f), 1e-5f));
  const paVec3 at = paQuat::RotationYDegrees(90.0f).At();
  EXPECT_NEAR(at.x, 1.0f, 1e-6f);
  EXPECT_NEAR(at.z, 0.0f, 1e-6f);
  EXPECT_TRUE(paQuat::FromRows({1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f})
                  .ApproxEquals(paQuat::Identity(), 0.0f));
}
