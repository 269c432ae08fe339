#include "engine/core/math/frame.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

void ExpectVecNear(const paVec3& a, const paVec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

paQuat AxisAngle(float x, float y, float z, float angle) {
  const float s = std::sin(angle * 0.5f);
  return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

const paFrame kA = {AxisAngle(0, 1, 0, 0.7f), {1.0f, 2.0f, 3.0f, 0.0f}, {2.0f, 0.5f, 3.0f, 1.0f}};
const paFrame kB = {AxisAngle(1, 0, 0, -1.2f), {-4.0f, 0.5f, 2.0f, 0.0f}, {1.5f, 1.5f, 1.5f, 1.0f}};

}  // namespace

TEST(Frame, TransformComposesPointMapsAndScalesAfterRotating) {
  paFrame ab;
  kA.Transform(ab, kB);
  // Mapping by the composition is mapping by b, then by a (uniform scale in b).
  const paVec3 p = {0.3f, -1.0f, 2.0f, 0.0f};
  paVec3 byB, viaBoth, byAb;
  kA.TransformPoint(viaBoth, kB.TransformPoint(byB, p));
  ab.TransformPoint(byAb, p);
  ExpectVecNear(byAb, viaBoth, 1e-5f);
  // The translation is R(qa)(tb) ⊙ sa + ta, not R(qa)(tb ⊙ sa) + ta.
  paVec3 rotated;
  paQuatRotate(rotated, kA.q, kB.t);
  ExpectVecNear(ab.t, rotated * kA.s + kA.t, 0.0f);
  EXPECT_EQ(ab.s.x, 3.0f);
  EXPECT_EQ(ab.s.w, 1.0f);
  // The output may be an input.
  paFrame inPlace = kB;
  kA.Transform(inPlace, inPlace);
  EXPECT_EQ(std::memcmp(&inPlace, &ab, sizeof ab), 0);
}

TEST(Frame, InverseUndoesAUnitScaleFrameOnly) {
  paFrame unit = kB;
  unit.s = {1, 1, 1, 1};
  paFrame inverse, identity;
  unit.Inverse(inverse).Transform(identity, unit);
  ExpectVecNear(identity.t, {}, 1e-6f);
  EXPECT_NEAR(std::fabs(identity.q.w), 1.0f, 1e-6f);
  // With scale 2 a translation is left over.
  paFrame doubled = unit;
  doubled.s = {2, 2, 2, 2};
  doubled.Inverse(inverse).Transform(identity, doubled);
  EXPECT_GT(identity.t.Length(), 1.0f);
  EXPECT_EQ(inverse.s.x, 0.5f);
  EXPECT_EQ(inverse.s.w, 0.5f);
}

TEST(Frame, MatrixDecomposesBackToTheFrame) {
  paMatrix m;
  kA.GetMatrix4(m);
  // Rows are rotation rows times the matching scale.
  paMatrix rotation;
  paMatrixFromQuatTranslation(rotation, kA.q, kA.t);
  EXPECT_EQ(m.m_rows[1].x, rotation.m_rows[1].x * 0.5f);
  EXPECT_EQ(m.m_rows[3].w, 1.0f);
  paFrame back;
  paMatrix::Decompose(back, m);
  ExpectVecNear(back.s, kA.s, 2e-6f);
  EXPECT_EQ(back.s.w, back.s.y);
  ExpectVecNear(back.t, kA.t, 0.0f);
  const float sign = back.q.Dot(kA.q) < 0.0f ? -1.0f : 1.0f;
  EXPECT_NEAR(back.q.y * sign, kA.q.y, 2e-6f);
  EXPECT_NEAR(back.q.w * sign, kA.q.w, 2e-6f);
}

TEST(Frame, DecomposeOfAZeroRowGivesZeroScaleAndNoRotation) {
  paMatrix m = paMatrix::Identity();
  m.m_rows[1] = {};
  m.m_rows[3] = {1, 2, 3, 1};
  paFrame f;
  paMatrix::Decompose(f, m);
  EXPECT_EQ(f.s.y, 0.0f);
  EXPECT_EQ(f.s.x, 1.0f);
  EXPECT_EQ(f.t.w, 1.0f);  // row 3 is copied whole
  EXPECT_FALSE(std::isfinite(f.q.x) && std::isfinite(f.q.y) && std::isfinite(f.q.z) && std::isfinite(f.q.w));
}
