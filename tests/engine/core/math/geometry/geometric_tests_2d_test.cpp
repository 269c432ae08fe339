#include "engine/core/math/geometry/geometric_tests_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/geometry/segment2d.h"

namespace {

struct HitCase {
  const char* name;
  paVec2 start;
  paVec2 end;
  std::vector<paVec2> hits;
};

void ExpectHits(const HitCase& c, int32_t count, const paVec2 out[2], float tolerance) {
  ASSERT_EQ(count, static_cast<int32_t>(c.hits.size())) << c.name;
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_NEAR(out[i].x, c.hits[i].x, tolerance) << c.name << " point " << i;
    EXPECT_NEAR(out[i].y, c.hits[i].y, tolerance) << c.name << " point " << i;
  }
}

}  // namespace

TEST(Segment2D, EndsOfTheFirstSegmentCountAndEndsOfTheSecondDoNot) {
  paVec2 out;
  // Crossing at the first segment's end.
  EXPECT_EQ(paSegment2D::Intersect({0, 0}, {1, 0}, {1, -1}, {1, 1}, out, 0.0f), 1);
  EXPECT_EQ(out, (paVec2{1.0f, 0.0f}));
  // The same crossing at the second segment's end.
  EXPECT_EQ(paSegment2D::Intersect({1, -1}, {1, 1}, {0, 0}, {1, 0}, out, 0.0f), 0);
  // Parallel segments never cross.
  EXPECT_EQ(paSegment2D::Intersect({0, 0}, {2, 0}, {0, 0}, {2, 0}, out, 0.0f), 0);
  // A tolerance reaches past the first segment's end; the point is clamped.
  EXPECT_EQ(paSegment2D::Intersect({0, 0}, {1, 0}, {1.05f, -1}, {1.05f, 1}, out, 0.0f), 0);
  EXPECT_EQ(paSegment2D::Intersect({0, 0}, {1, 0}, {1.05f, -1}, {1.05f, 1}, out, 0.1f), 1);
  EXPECT_EQ(out, (paVec2{1.0f, 0.0f}));
}

TEST(Segment2D, ClosestParamIsClampedAndZeroForAPoint) {
  EXPECT_EQ(paSegment2D::ClosestParam({0, 0}, {4, 0}, {1, 3}), 0.25f);
  EXPECT_EQ(paSegment2D::ClosestParam({0, 0}, {4, 0}, {9, 3}), 1.0f);
  EXPECT_EQ(paSegment2D::ClosestParam({0, 0}, {4, 0}, {-9, 3}), 0.0f);
  EXPECT_EQ(paSegment2D::ClosestParam({1, 1}, {1, 1}, {9, 3}), 0.0f);
  paVec2 out;
  EXPECT_EQ(paSegment2D::ClosestPoint(out, {0, 0}, {4, 0}, {1, 3}), (paVec2{1.0f, 0.0f}));
}

TEST(GeometricTests2D, SegmentVsCircle) {
  const HitCase cases[] = {
      {"through", {-2, 0}, {2, 0}, {{-1, 0}, {1, 0}}},
      {"tangent", {-2, 1}, {2, 1}, {}},
      {"start inside gives the exit", {0, 0}, {2, 0}, {{1, 0}}},
      {"end inside gives the entry", {-2, 0}, {0, 0}, {{-1, 0}}},
      {"crossing at the start is not counted", {-1, 0}, {2, 0}, {{1, 0}}},
      {"short of the circle", {-3, 0}, {-2, 0}, {}},
      {"zero length", {0, 0}, {0, 0}, {}},
  };
  for (const HitCase& c : cases) {
    paVec2 out[2];
    ExpectHits(c, paLineSegmentVsCircle(c.start, c.end, {0, 0}, 1.0f, out), out, 1e-6f);
  }
}

TEST(GeometricTests2D, SegmentVsEllipseFollowsItsTurn) {
  CEllipse ellipse = CEllipse::FromRadii({1, 1}, 2.0f, 1.0f, 0.0f);
  paVec2 out[2];
  ExpectHits({"unturned", {-5, 1}, {5, 1}, {{-1, 1}, {3, 1}}}, paLineSegmentVsEllipse({-5, 1}, {5, 1}, ellipse, out),
             out, 1e-5f);
  ExpectHits({"end inside", {-5, 1}, {1, 1}, {{-1, 1}}}, paLineSegmentVsEllipse({-5, 1}, {1, 1}, ellipse, out), out,
             1e-5f);
  // A quarter turn swaps the radii.
  ellipse.m_angle = 1.5707964f;
  ExpectHits({"turned", {-5, 1}, {5, 1}, {{0, 1}, {2, 1}}}, paLineSegmentVsEllipse({-5, 1}, {5, 1}, ellipse, out), out,
             1e-5f);
}

TEST(GeometricTests2D, SegmentVsCapsuleOrdersSidesBeforeCaps) {
  // Axis along x from (2, 0) back to (−2, 0): side 1 is the y = −1 side.
  const HitCase cases[] = {
      {"across both sides, side 1 first", {0, 3}, {0, -3}, {{0, -1}, {0, 1}}},
      {"along the axis through both caps", {-5, 0}, {5, 0}, {{3, 0}, {-3, 0}}},
      {"from inside through one side", {0, 0}, {0, 3}, {{0, 1}}},
      {"grazing a cap", {3, -2}, {3, 2}, {}},
      {"missing", {-5, 4}, {5, 4}, {}},
  };
  for (const HitCase& c : cases) {
    paVec2 out[2];
    ExpectHits(c, paLineSegmentVsCapsule(c.start, c.end, {2, 0}, {-2, 0}, 1.0f, out), out, 1e-6f);
  }
  // Coinciding ends leave no sides and no caps.
  paVec2 out[2];
  EXPECT_EQ(paLineSegmentVsCapsule({-5, 0}, {5, 0}, {0, 0}, {0, 0}, 1.0f, out), 0);
}

TEST(GeometricTests2D, SegmentVsRectangleCountsACornerOnce) {
  const CRectangle rect = {{0, 0}, {2, 2}};
  const HitCase cases[] = {
      {"through opposite corners", {-1, -1}, {3, 3}, {{0, 0}, {2, 2}}},
      {"touching (0, 0)", {-1, 1}, {1, -1}, {{0, 0}}},
      {"touching (2, 0)", {1, -1}, {3, 1}, {{2, 0}}},
      {"touching (2, 2)", {1, 3}, {3, 1}, {{2, 2}}},
      {"touching (0, 2)", {-1, 1}, {1, 3}, {{0, 2}}},
      {"along the bottom line beyond both ends", {-1, 0}, {3, 0}, {{2, 0}, {0, 0}}},
      {"out through the top", {1, 1}, {1, 5}, {{1, 2}}},
      {"inside", {0.5f, 0.5f}, {1.5f, 1.5f}, {}},
  };
  for (const HitCase& c : cases) {
    paVec2 out[2];
    ExpectHits(c, paSegmentVsRect2D(c.start, c.end, rect, out), out, 0.0f);
  }
}

TEST(GeometricTests2D, DistancesAndClosestPoints) {
  EXPECT_EQ(paLineSegmentDistanceToPoint({0, 0}, {4, 0}, {2, 3}), 3.0f);
  EXPECT_EQ(paLineSegmentDistanceToPoint({0, 0}, {4, 0}, {-3, 4}), 5.0f);
  EXPECT_EQ(paLineSegmentDistanceToPoint({1, 1}, {1, 1}, {4, 5}), 5.0f);

  const CRectangle rect = {{0, 0}, {2, 2}};
  paVec2 out;
  // Inside, as near the bottom as the left: the bottom edge comes first.
  EXPECT_EQ(paRectangleClosestPoint(out, rect, {0.5f, 0.5f}), (paVec2{0.5f, 0.0f}));
  EXPECT_EQ(paRectangleClosestPoint(out, rect, {1.0f, 1.8f}), (paVec2{1.0f, 2.0f}));
  EXPECT_EQ(paRectangleClosestPoint(out, rect, {3.0f, 3.0f}), (paVec2{2.0f, 2.0f}));
}

TEST(GeometricTests2D, ClosestPointsOfTwoSegments) {
  struct Case {
    const char* name;
    paVec2 p1, q1, p2, q2;
    float squared, s, t;
  };
  const Case cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.0f, 0.5f, 0.5f},
      {"parallel overlap takes the clamped projection", {0, 0}, {2, 0}, {1, 1}, {3, 1}, 1.0f, 0.5f, 0.0f},
      {"end to end", {0, 0}, {1, 0}, {2, 1}, {3, 2}, 2.0f, 1.0f, 0.0f},
      {"beyond the second's end", {0, 0}, {0, 4}, {-3, 5}, {-1, 5}, 2.0f, 1.0f, 1.0f},
      {"two points", {1, 1}, {1, 1}, {4, 5}, {4, 5}, 25.0f, 0.0f, 0.0f},
      {"a point and a segment", {1, 3}, {1, 3}, {0, 0}, {4, 0}, 9.0f, 0.0f, 0.25f},
  };
  for (const Case& c : cases) {
    float s = -1.0f, t = -1.0f;
    paVec2 c1, c2;
    EXPECT_NEAR(paClosestPointLineSegments(c.p1, c.q1, c.p2, c.q2, s, t, c1, c2), c.squared, 1e-6f) << c.name;
    EXPECT_NEAR(s, c.s, 1e-6f) << c.name;
    EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
    EXPECT_NEAR((c1 - c2).LengthSquared(), c.squared, 1e-6f) << c.name;
  }
}

TEST(Vec2Turn, RotateTowardsByFractionsOfTheSignedAngle) {
  const paVec2 a = {1.0f, 0.0f};
  const paVec2 quarterLeft = {0.0f, 1.0f};
  struct Case {
    const char* name;
    float t;
    paVec2 b, expected;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {"whole way", 1.0f, quarterLeft, quarterLeft},
      {"not at all", 0.0f, quarterLeft, a},
      {"half way counter-clockwise", 0.5f, quarterLeft, {h, h}},
      {"half way clockwise", 0.5f, {0.0f, -1.0f}, {h, -h}},
      {"the long way: three eighths clockwise", -0.5f, quarterLeft, {-h, -h}},
      {"the long way from b = a is half a circle", -0.5f, a, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    paVec2 out;
    paVec2::RotateTowards(out, c.t, a, c.b);
    EXPECT_NEAR(out.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(out.y, c.expected.y, 1e-6f) << c.name;
  }
}

TEST(Vec2Turn, ConstrainLengthClampsIntoTheRange) {
  struct Case {
    paVec2 v;
    paVec2 expected;
  };
  const Case cases[] = {
      {{3.0f, 4.0f}, {1.2f, 1.6f}},    // too long
      {{0.3f, 0.4f}, {0.6f, 0.8f}},    // too short
      {{0.9f, 1.2f}, {0.9f, 1.2f}},    // within
      {{0.0f, 0.0f}, {0.0f, 0.0f}},    // no direction: unchanged
      {{1e-8f, 0.0f}, {1e-8f, 0.0f}},  // below the epsilon: unchanged
  };
  for (const Case& c : cases) {
    paVec2 out;
    paVec2::ConstrainLength(out, c.v, 1.0f, 2.0f);
    EXPECT_NEAR(out.x, c.expected.x, 1e-6f) << c.v.x;
    EXPECT_NEAR(out.y, c.expected.y, 1e-6f) << c.v.x;
  }
}

TEST(RectangleVsCircle, EveryEdgesCrossingsInEdgeOrder) {
  paVec2 out[8];
  // Bottom edge only, entry then exit.
  ASSERT_EQ(paRectangleVsCircle({{0, 0}, {4, 4}}, {2, 0}, 1.0f, out), 2);
  EXPECT_EQ(out[0], (paVec2{1, 0}));
  EXPECT_EQ(out[1], (paVec2{3, 0}));
  // Every edge crossed twice.
  EXPECT_EQ(paRectangleVsCircle({{-1, -1}, {1, 1}}, {0, 0}, 1.2f, out), 8);
  // Right edge (2, 0)→(2, 2) before the left edge (0, 2)→(0, 0).
  ASSERT_EQ(paRectangleVsCircle({{0, 0}, {2, 2}}, {1, 1}, 1.0f, out), 0);
  ASSERT_EQ(paRectangleVsCircle({{0, 0}, {2, 2}}, {1, 1}, 1.2f, out), 8);
  EXPECT_FLOAT_EQ(out[2].x, 2.0f);
  EXPECT_FLOAT_EQ(out[6].x, 0.0f);
  // A circle wholly inside crosses nothing.
  EXPECT_EQ(paRectangleVsCircle({{-5, -5}, {5, 5}}, {0, 0}, 1.0f, out), 0);
}

TEST(CircleTests, RaysPointsOutlinesAndSweeps) {
  EXPECT_EQ(paRayVsRayIntercept({0, 0}, {1, 0}, {-5, 5}, {0, -1}), (paVec2{-5, 0}));  // behind an origin
  EXPECT_FALSE(paRayVsRayIntercept({0, 0}, {1, 0}, {0, 1}, {2, 0}).has_value());

  EXPECT_TRUE(paPointInCircle({1, 0}, {0, 0}, 1.0f));
  EXPECT_TRUE(paPointInCircle({0.7f, 0.7f}, {0, 0}, 1.0f));
  EXPECT_FALSE(paPointInCircle({0.8f, 0.8f}, {0, 0}, 1.0f));
  EXPECT_FALSE(paPointInCircle({0, 0}, {0, 0}, NAN));

  EXPECT_TRUE(paCircleOutlinesMeet({0, 0}, 1.0f, {2, 0}, 1.0f));   // touching
  EXPECT_FALSE(paCircleOutlinesMeet({0, 0}, 1.0f, {0, 0}, 0.5f));  // one inside the other
  EXPECT_FALSE(paCircleOutlinesMeet({0, 0}, 1.0f, {3, 0}, 1.0f));

  EXPECT_EQ(paSweptCircleVsCircle({0, 0}, {10, 0}, 1.0f, {5, 1.5f}, 1.0f), 1.5f);
  EXPECT_FALSE(paSweptCircleVsCircle({0, 0}, {10, 0}, 1.0f, {5, 3}, 1.0f).has_value());
  // A sweep too short to count stands at its start.
  EXPECT_FLOAT_EQ(*paSweptCircleVsCircle({0, 0}, {0.001f, 0}, 1.0f, {1, 1}, 1.0f), std::sqrt(2.0f));
  EXPECT_TRUE(paSweptCirclesOverlap({0, 0}, {10, 0}, 1.0f, {5, -5}, {5, 5}, 0.1f));
  EXPECT_FALSE(paSweptCirclesOverlap({0, 0}, {10, 0}, 1.0f, {0, 2.5f}, {10, 2.5f}, 1.0f));
}

TEST(BarycentricAndBounds, WeightsFociAndGroundBounds) {
  const paBarycentricWeights w = paBarycentricCoordinates({0, 0}, {1, 0}, {0, 1}, {0.25f, 0.5f});
  EXPECT_FLOAT_EQ(w.m_a, 0.25f);
  EXPECT_FLOAT_EQ(w.m_b, 0.25f);
  EXPECT_FLOAT_EQ(w.m_c, 0.5f);
  // A degenerate triangle: a third each.
  const paBarycentricWeights flat = paBarycentricCoordinates({0, 0}, {1, 1}, {2, 2}, {5, 0});
  EXPECT_EQ(flat.m_b, 0.33333334f);
  EXPECT_EQ(flat.m_c, 0.33333334f);

  EXPECT_TRUE(paFociEllipseContains({3, 0}, {-1, 0}, {1, 0}, 2.0f));
  EXPECT_FALSE(paFociEllipseContains({3.1f, 0}, {-1, 0}, {1, 0}, 2.0f));

  // Both edges in, the height ignored.
  EXPECT_TRUE(paIsWithinBounds({1, 99, -1, 0}, {2, 2}, {0, 0}));
  EXPECT_FALSE(paIsWithinBounds({1.01f, 0, 0, 0}, {2, 2}, {0, 0}));
  EXPECT_TRUE(paIsWithinBounds({6, 0, 7, 0}, {2, 4}, {5, 5}));
}
