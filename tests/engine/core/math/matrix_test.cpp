#include "engine/core/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/math_constants.h"

namespace {

void ExpectMatrixNear(const paMatrix& a, const paMatrix& b, float tolerance) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.Get(i, j), b.Get(i, j), tolerance) << "row " << i << " lane " << j;
}

paVec4 Transform(const paVec4& p, const paMatrix& m) {
  return m.m_rows[0] * p.x + m.m_rows[1] * p.y + m.m_rows[2] * p.z + m.m_rows[3] * p.w;
}

const paMatrix kGeneral = {{{2.0f, 0.5f, -1.0f, 0.25f}, {0.0f, 3.0f, 1.0f, -0.5f}, {1.0f, -2.0f, 4.0f, 0.0f},
                            {5.0f, 6.0f, -7.0f, 1.0f}}};

}  // namespace

TEST(Matrix, MultiplyAppliesTheArgumentFirstAndMayOverwriteIt) {
  paMatrix scale = paMatrix::Identity();
  scale.m_rows[0].x = 2.0f;
  paMatrix move = paMatrix::Identity();
  move.m_rows[3] = {1.0f, 0.0f, 0.0f, 1.0f};
  paMatrix out;
  move.Multiply(out, scale);  // scale first, then move
  EXPECT_EQ(Transform({3, 0, 0, 1}, out).x, 7.0f);
  EXPECT_EQ(Transform({3, 0, 0, 1}, scale * move).x, 7.0f);
  paMatrix inPlace = scale;
  move.Multiply(inPlace, inPlace);
  ExpectMatrixNear(inPlace, out, 0.0f);
}

TEST(Matrix, InverseRoundTrips) {
  paMatrix inverse;
  paMatrix::Inverse(inverse, kGeneral);
  ExpectMatrixNear(kGeneral * inverse, paMatrix::Identity(), 2e-6f);
  ExpectMatrixNear(inverse * kGeneral, paMatrix::Identity(), 2e-6f);
  paMatrix inPlace = kGeneral;
  paMatrix::Inverse(inPlace, inPlace);
  ExpectMatrixNear(inPlace, inverse, 0.0f);
}

TEST(Matrix, InverseOfASingularMatrixIsNotFinite) {
  paMatrix m = kGeneral;
  m.m_rows[2] = m.m_rows[1];
  paMatrix inverse;
  paMatrix::Inverse(inverse, m);
  bool anyNonFinite = false;
  for (int i = 0; i < 16; ++i) anyNonFinite |= !std::isfinite(inverse.Get(i / 4, i % 4));
  EXPECT_TRUE(anyNonFinite);
}

TEST(Matrix, AffineInverseMatchesTheGeneralOneAndIgnoresTheFourthColumn) {
  paMatrix m;
  paMatrixFromQuatTranslation(m, paQuat{0.2f, -0.4f, 0.1f, 0.888819f}, paVec3{3, -2, 5});
  m.m_rows[0] = m.m_rows[0] * 2.0f;  // a scaled, sheared-free axis
  paMatrix general;
  paMatrix::Inverse(general, m);
  paMatrix garbage = m;
  garbage.m_rows[1].w = 9.0f;
  paMatrix affine;
  paMatrix::InverseAffine(affine, garbage);
  ExpectMatrixNear(affine, general, 2e-6f);
  EXPECT_EQ(affine.m_rows[0].w, 0.0f);
  EXPECT_EQ(affine.m_rows[3].w, 1.0f);
}

TEST(Matrix, QuatMatrixRoundTripAndBranches) {
  const float h = std::sqrt(0.5f);
  // One rotation per branch: w, z, y and x largest.
  const paQuat cases[] = {{0.1f, 0.2f, 0.3f, 0.927362f}, {0.1f, -0.2f, 0.927362f, 0.3f},
                          {0.3f, 0.927362f, 0.1f, -0.2f}, {0.927362f, -0.3f, 0.2f, 0.1f}, {h, 0, 0, h}};
  for (const paQuat& q : cases) {
    paMatrix m;
    paQuat back;
    paQuatFromMatrix(back, paMatrixFromQuatTranslation(m, q, paVec3{}));
    const float sign = back.Dot(q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, q.x, 2e-6f);
    EXPECT_NEAR(back.y * sign, q.y, 2e-6f);
    EXPECT_NEAR(back.z * sign, q.z, 2e-6f);
    EXPECT_NEAR(back.w * sign, q.w, 2e-6f);
  }
  paQuat q;
  paQuatFromMatrix(q, paMatrix::Identity());
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
  // Half a turn about y: the trace is −1, and the tie m00 = m22 falls to y.
  paMatrix halfTurn = paMatrix::Identity();
  halfTurn.m_rows[0].x = -1.0f;
  halfTurn.m_rows[2].z = -1.0f;
  paQuatFromMatrix(q, halfTurn);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 1.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 0.0f);
}

TEST(Matrix, OrthographicMapsTheBoxToClipSpaceWithDepthReversed) {
  paMatrix m;
  paMatrix::Orthographic(m, -4.0f, 6.0f, -1.0f, 3.0f, 0.5f, 10.5f);
  const paVec4 nearCorner = Transform({-4.0f, -1.0f, -0.5f, 1.0f}, m);
  const paVec4 farCorner = Transform({6.0f, 3.0f, -10.5f, 1.0f}, m);
  EXPECT_NEAR(nearCorner.x, -1.0f, 1e-6f);
  EXPECT_NEAR(nearCorner.y, -1.0f, 1e-6f);
  EXPECT_NEAR(nearCorner.z, 1.0f, 1e-6f);
  EXPECT_NEAR(farCorner.x, 1.0f, 1e-6f);
  EXPECT_NEAR(farCorner.y, 1.0f, 1e-6f);
  EXPECT_NEAR(farCorner.z, 0.0f, 1e-6f);
  EXPECT_EQ(farCorner.w, 1.0f);
}

TEST(MatrixDeathTest, IndicesOutsideTheMatrixStop) {
  paMatrix m = paMatrix::Identity();
  EXPECT_DEATH(m.Row(4), "");
  EXPECT_DEATH(m.Get(0, -1), "");
  EXPECT_DEATH(paVec4{}.GetComponent(4), "");
}
