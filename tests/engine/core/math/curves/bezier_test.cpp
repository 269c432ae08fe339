#include "engine/core/math/curves/bezier_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/math/curves/bezier_segment.h"

namespace {

void ExpectVec3Near(const paVec3& actual, const paVec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::vector<float> TForX(const CBezierSegment& segment, float x, float steps) {
  paVector<float> found;
  segment.GetTForX(x, steps, found);
  return std::vector<float>(found.begin(), found.end());
}

// Evenly spaced controls on a line: x runs from 0 to 3 linearly in t.
const CBezierSegment kStraight({0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0});
// An arch from (0, 0) to (1, 0) rising to y = 0.75.
const CBezierSegment kArch({0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0});

TEST(BezierSegmentTest, Evaluation) {
  paVec3 p;
  ExpectVec3Near(kArch.Interpolate(p, 0.5f), {0.5f, 0.75f, 0.0f, 0.0f}, 1e-7f);
  EXPECT_TRUE(kArch.Interpolate(p, 0.0f).EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(kArch.Interpolate(p, 1.0f).EqualsXyz({1, 0, 0, 0}));
  ExpectVec3Near(kArch.Interpolate(p, 0.25f), {0.15625f, 0.5625f, 0.0f, 0.0f}, 1e-7f);
}

TEST(BezierSegmentTest, ArcLength) {
  EXPECT_NEAR(kStraight.GetArcLength(), 3.0f, 1e-5f);
  const CBezierSegment diagonal({0, 0, 0, 0}, {1, 2, -2, 0}, {2, 4, -4, 0}, {3, 6, -6, 0});
  EXPECT_NEAR(diagonal.GetArcLength(), 9.0f, 2e-5f);
  EXPECT_NEAR(kArch.GetArcLength(), 1.9999215f, 2e-5f);  // 100-chord polyline
  // The Bernstein weights do not sum to exactly 1, so a segment of four equal
  // points away from the origin measures a little rounding noise.
  const CBezierSegment point({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(point.GetArcLength(), 0.0f);
  const CBezierSegment nearlyPoint({1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0});
  EXPECT_NEAR(nearlyPoint.GetArcLength(), 0.0f, 1e-4f);
}

TEST(BezierSegmentTest, ParameterForX) {
  // x = 6t(1 - t) rises to 1.5 and falls back to 0.
  const CBezierSegment riseAndFall({0, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0});
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const CBezierSegment* segment;
    float x;
    float steps;
    std::vector<float> expected;
  } cases[] = {
      {&kStraight, 1.5f, 4.0f, {0.5f}},
      {&kStraight, 1.0f, 2.5f, {1.0f / 3.0f}},  // fractional steps: samples at 0.4 and 0.8 only
      {&kStraight, 2.7f, 2.5f, {1.0f}},         // past the last sample (x 2.4)
      {&kStraight, 5.0f, 4.0f, {1.0f}},         // beyond the end
      {&kStraight, 3.0f, 4.0f, {1.0f}},
      {&kStraight, 1.5f, 0.0f, {1.0f}},
      {&kStraight, 1.5f, inf, {1.0f}},
      // Only the rising crossing (linear estimate in [0.1, 0.2]); 1 follows
      // because x is above the end's x.
      {&riseAndFall, 0.75f, 10.0f, {0.15f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.steps << " steps");
    const std::vector<float> found = TForX(*c.segment, c.x, c.steps);
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.expected[i], 1e-6f);
    EXPECT_NEAR(c.segment->GetTForXOneResult(c.x, c.steps), c.expected[0], 1e-6f);
  }
}

TEST(BezierCurveTest, PointsBuildSegments) {
  CBezierCurve curve;
  ASSERT_TRUE(curve.AddPoint({{0, 0, 0, 0}, {1, 1, 0, 0}}));
  EXPECT_TRUE(curve.HasPendingPoint());
  EXPECT_EQ(curve.GetSegments().GetCount(), 0);

  // The second point is (anchor, control).
  ASSERT_TRUE(curve.AddPoint({{3, 0, 0, 0}, {2, 1, 0, 0}}));
  ASSERT_EQ(curve.GetSegments().GetCount(), 1);
  const CBezierSegment& first = curve.GetSegments()[0];
  EXPECT_TRUE(first.GetA1().EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(first.GetC1().EqualsXyz({1, 1, 0, 0}));
  EXPECT_TRUE(first.GetC2().EqualsXyz({2, 1, 0, 0}));
  EXPECT_TRUE(first.GetA2().EqualsXyz({3, 0, 0, 0}));

  // Later points are (control, anchor); without a handle the joint mirrors
  // the previous control point.
  ASSERT_TRUE(curve.AddPoint({{5, -1, 0, 0}, {6, 0, 0, 0}}));
  const CBezierSegment& second = curve.GetSegments()[1];
  EXPECT_TRUE(second.GetA1().EqualsXyz({3, 0, 0, 0}));
  EXPECT_TRUE(second.GetC1().EqualsXyz({4, -1, 0, 0}));
  EXPECT_TRUE(second.GetC2().EqualsXyz({5, -1, 0, 0}));
  EXPECT_TRUE(second.GetA2().EqualsXyz({6, 0, 0, 0}));

  const paVec3 handle{7, 3, 0, 0};
  ASSERT_TRUE(curve.AddPoint({{8, 3, 0, 0}, {9, 0, 0, 0}}, &handle));
  EXPECT_TRUE(curve.GetSegments()[2].GetC1().EqualsXyz(handle));
  EXPECT_TRUE(curve.GetSegments()[2].GetA1().EqualsXyz({6, 0, 0, 0}));
}

TEST(BezierCurveTest, InterpolateByLength) {
  // Two mirrored arches of equal length.
  CBezierCurve curve;
  ASSERT_TRUE(curve.AddPoint({{0, 0, 0, 0}, {1, 1, 0, 0}}));
  ASSERT_TRUE(curve.AddPoint({{3, 0, 0, 0}, {2, 1, 0, 0}}));
  ASSERT_TRUE(curve.AddPoint({{5, -1, 0, 0}, {6, 0, 0, 0}}));
  paVec3 p;
  EXPECT_TRUE(curve.Interpolate(p, 0.0f).EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(curve.Interpolate(p, 1.0f).EqualsXyz({6, 0, 0, 0}));
  ExpectVec3Near(curve.Interpolate(p, 0.5f), {3.0f, 0.0f, 0.0f, 0.0f}, 1e-5f);  // the joint
  ExpectVec3Near(curve.Interpolate(p, 0.75f), {4.5f, -0.75f, 0.0f, 0.0f}, 1e-6f);
  EXPECT_TRUE(curve.Interpolate(p, 1.5f).EqualsXyz({6, 0, 0, 0}));  // past the end: the last anchor
}

TEST(BezierCurveTest, CurvesWithoutLength) {
  CBezierCurve empty;
  paVec3 p{9, 9, 9, 9};
  EXPECT_TRUE(empty.Interpolate(p, 0.5f).EqualsXyz({0, 0, 0, 0}));
  ASSERT_TRUE(empty.AddPoint({{1, 1, 1, 0}, {1, 1, 1, 0}}));
  EXPECT_TRUE(empty.Interpolate(p, 0.5f).EqualsXyz({0, 0, 0, 0}));  // one point makes no segment

  // A segment of no length must not divide zero by zero.
  CBezierCurve curve;
  ASSERT_TRUE(curve.AddPoint({{0, 0, 0, 0}, {0, 0, 0, 0}}));
  ASSERT_TRUE(curve.AddPoint({{0, 0, 0, 0}, {0, 0, 0, 0}}));
  ASSERT_EQ(curve.GetSegments()[0].GetArcLength(), 0.0f);
  EXPECT_TRUE(curve.Interpolate(p, 0.0f).EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(curve.Interpolate(p, 1.0f).EqualsXyz({0, 0, 0, 0}));
  ASSERT_TRUE(curve.AddPoint({{2, 0, 0, 0}, {3, 0, 0, 0}}));
  EXPECT_TRUE(curve.Interpolate(p, 0.0f).EqualsXyz({0, 0, 0, 0}));
  EXPECT_TRUE(curve.Interpolate(p, 1.0f).EqualsXyz({3, 0, 0, 0}));
}

TEST(BezierSegmentTest, GroundPointsLieInTheGroundPlane) {
  const CBezierSegment segment = CBezierSegment::FromGroundPoints({0, 1}, {1, 2}, {2, 3}, {3, 4});
  EXPECT_TRUE(segment.GetA1().EqualsXyz({0, 0, 1, 0}));
  EXPECT_TRUE(segment.GetC1().EqualsXyz({1, 0, 2, 0}));
  EXPECT_TRUE(segment.GetC2().EqualsXyz({2, 0, 3, 0}));
  EXPECT_TRUE(segment.GetA2().EqualsXyz({3, 0, 4, 0}));
  const CBezierSegment same({0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0});
  EXPECT_EQ(segment.GetArcLength(), same.GetArcLength());
}

}  // namespace
