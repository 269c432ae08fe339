// Small routines that other parts of the engine call into the mathematics
// library for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/quat.h"
#include "engine/core/math/curves/vec3_catmull_rom.h"

TEST(QuatRotateByDir2, TurnsAboutUpToTheHeading) {
  struct Case {
    paVec2 heading;
    paVec3 forwardTo;  // where +z ends up
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {{0.0f, 1.0f}, {0, 0, 1, 0}},
      {{1.0f, 0.0f}, {1, 0, 0, 0}},
      {{-1.0f, 0.0f}, {-1, 0, 0, 0}},
      {{h, -h}, {h, 0, -h, 0}},
      {{-0.0f, -1.0f}, {0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    paQuat q;
    paQuatRotateByDir2(q, c.heading, paQuat::Identity());
    paVec3 forward;
    paQuatRotate(forward, q, {0, 0, 1, 0});
    EXPECT_NEAR(forward.x, c.forwardTo.x, 2e-6f) << c.heading.x << " " << c.heading.y;
    EXPECT_NEAR(forward.y, c.forwardTo.y, 2e-6f);
    EXPECT_NEAR(forward.z, c.forwardTo.z, 2e-6f);
  }
  // A negative zero x is not below zero: the half turn is +π about +y.
  paQuat q;
  paQuatRotateByDir2(q, {-0.0f, -1.0f}, paQuat::Identity());
  EXPECT_NEAR(q.y, 1.0f, 1e-6f);
  // The turn is applied after q: a quarter turn about x stays a turn about x,
  // then the heading turns the result.
  const paQuat tilt = {std::sin(0.25f), 0, 0, std::cos(0.25f)};
  paQuatRotateByDir2(q, {1.0f, 0.0f}, tilt);
  paVec3 up;
  paQuatRotate(up, q, {0, 1, 0, 0});
  paVec3 expected;
  paQuatRotate(expected, tilt, {0, 1, 0, 0});
  EXPECT_NEAR(up.x, expected.z, 2e-6f);
  EXPECT_NEAR(up.y, expected.y, 2e-6f);
}

TEST(Vec3CatmullRom, PassesThroughTheInnerPointsOnAllLanes) {
  const paVec3 p0 = {0, 0, 0, 0};
  const paVec3 p1 = {1, 2, -1, 4};
  const paVec3 p2 = {3, 2, 1, 8};
  const paVec3 p3 = {4, 0, 5, 16};
  paVec3 out;
  paVec3CatmullRom(out, 0.0f, p0, p1, p2, p3);
  EXPECT_TRUE(out.EqualsXyz(p1));
  EXPECT_EQ(out.w, 4.0f);
  paVec3CatmullRom(out, 1.0f, p0, p1, p2, p3);
  EXPECT_TRUE(out.EqualsXyz(p2));
  EXPECT_EQ(out.w, 8.0f);
  // The middle: 0.5·(2p1 + 0.5(p2 − p0) + 0.25(2p0 − 5p1 + 4p2 − p3) + 0.125(3p1 − p0 − 3p2 + p3)).
  paVec3CatmullRom(out, 0.5f, p0, p1, p2, p3);
  EXPECT_EQ(out.x, 2.0f);
  EXPECT_EQ(out.y, 2.25f);
  EXPECT_EQ(out.w, 5.75f);
  // Beyond 1 it extrapolates.
  paVec3CatmullRom(out, 2.0f, p0, p1, p2, p3);
  EXPECT_NE(out.x, p2.x);
}
