#include "engine/core/math/geometry/frame2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CFrame2 MakeFrame(float tx, float ty, float radians) { return {{tx, ty}, {std::sin(radians), std::cos(radians)}}; }

}  // namespace

TEST(Frame2, TransformsGroundPointsAndWorldPointsAlike) {
  // A quarter turn about +Y takes +x to −z: (1, 0) goes to (0, −1), then the
  // translation.
  const CFrame2 frame = {{1.0f, 2.0f}, {1.0f, 0.0f}};
  paVec2 p;
  frame.TransformPoint(p, {1.0f, 0.0f});
  EXPECT_EQ(p, (paVec2{1.0f, 1.0f}));
  paVec3 q;
  frame.TransformPoint3(q, {1.0f, 5.0f, 0.0f, 9.0f});
  EXPECT_EQ(q.x, 1.0f);
  EXPECT_EQ(q.y, 5.0f);
  EXPECT_EQ(q.z, 1.0f);
  EXPECT_EQ(q.w, 0.0f);
  // The default value is the identity.
  CFrame2().TransformPoint(p, {3.0f, -4.0f});
  EXPECT_EQ(p, (paVec2{3.0f, -4.0f}));
}

TEST(Frame2, InverseAndMultiplyUndoEachOther) {
  const CFrame2 frame = MakeFrame(3.0f, -1.5f, 0.9f);
  CFrame2 inverse;
  CFrame2 identity;
  frame.Inverse(inverse).Multiply(identity, frame);
  EXPECT_NEAR(identity.m_translation.x, 0.0f, 1e-6f);
  EXPECT_NEAR(identity.m_translation.y, 0.0f, 1e-6f);
  EXPECT_NEAR(identity.m_rotation.x, 0.0f, 1e-6f);
  EXPECT_NEAR(identity.m_rotation.y, 1.0f, 1e-6f);
  // The output may be this frame.
  CFrame2 inPlace = frame;
  inPlace.Inverse(inPlace);
  EXPECT_EQ(inPlace.m_translation, inverse.m_translation);
}

TEST(Frame2, MultiplyAppliesTheRightFrameFirstAndRenormalises) {
  const CFrame2 a = MakeFrame(1.0f, 2.0f, 0.4f);
  CFrame2 b = MakeFrame(-3.0f, 0.5f, -1.3f);
  const paVec2 p = {0.7f, -2.0f};
  CFrame2 ab;
  a.Multiply(ab, b);
  paVec2 viaB, viaBoth, direct;
  a.TransformPoint(viaBoth, b.TransformPoint(viaB, p));
  ab.TransformPoint(direct, p);
  EXPECT_NEAR(direct.x, viaBoth.x, 1e-5f);
  EXPECT_NEAR(direct.y, viaBoth.y, 1e-5f);
  // A rotation of length 2 comes out unit length.
  b.m_rotation = b.m_rotation * 2.0f;
  a.Multiply(ab, b);
  EXPECT_NEAR(ab.m_rotation.Length(), 1.0f, 1e-6f);
  EXPECT_NEAR(ab.m_rotation.x, std::sin(0.4f - 1.3f), 1e-6f);
}

TEST(Frame2, ToFrameGivesTheSameWorldMapping) {
  for (const float radians : {0.0f, 0.6f, -2.2f, 3.0f}) {
    const CFrame2 frame = MakeFrame(2.5f, -4.0f, radians);
    paFrame frame3;
    frame.ToFrame(frame3);
    const paVec3 p = {1.5f, 2.0f, -0.5f, 0.0f};
    paVec3 expected, actual;
    frame.TransformPoint3(expected, p);
    frame3.TransformPoint(actual, p);
    EXPECT_NEAR(actual.x, expected.x, 2e-5f) << radians;
    EXPECT_NEAR(actual.y, expected.y, 2e-5f) << radians;
    EXPECT_NEAR(actual.z, expected.z, 2e-5f) << radians;
    EXPECT_EQ(frame3.t.y, 0.0f);
    EXPECT_EQ(frame3.s.w, 1.0f);
  }
  // A negative zero sine counts as not below zero: the half turn is +π.
  const CFrame2 halfTurn = {{0.0f, 0.0f}, {-0.0f, -1.0f}};
  paFrame frame3;
  halfTurn.ToFrame(frame3);
  EXPECT_NEAR(frame3.q.y, 1.0f, 1e-6f);
  EXPECT_EQ(frame3.q.x, 0.0f);
}
