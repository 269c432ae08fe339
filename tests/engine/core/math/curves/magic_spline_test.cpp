#include "engine/core/math/curves/magic_spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/curves/hermite_path.h"

namespace {

void ExpectVec2Near(const paVec2& actual, const paVec2& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(HermitePathTest, StraightPathIsEvenlyMeasured) {
  // Unit tangents along a chord of 4: the weights sum to a linear ramp.
  paHermitePath2D path;
  path.Build({1, 2}, {1, 0}, {5, 2}, {1, 0});
  EXPECT_EQ(path.m_scale, 4.0f);
  ExpectVec2Near(path.m_origin, {1, 2}, 0.0f);
  EXPECT_NEAR(path.m_length, 4.0f, 1e-5f);
  for (int k = 0; k < paHermitePath2D::kSampleCount; ++k) EXPECT_NEAR(path.m_cumulative[k], 4.0f * (k + 1) / 7.0f, 1e-5f);
  paVec2 p;
  ExpectVec2Near(path.Evaluate(p, 0.0f), {1, 2}, 0.0f);
  ExpectVec2Near(path.Evaluate(p, 0.25f), {2, 2}, 1e-6f);
  ExpectVec2Near(path.Evaluate(p, 1.0f), {5, 2}, 1e-6f);
  ExpectVec2Near(path.GetEndPoint(), {5, 2}, 0.0f);
}

TEST(HermitePathTest, TangentsActWithTheSizeOfTheBox) {
  // The same shape twice as large bulges twice as far sideways.
  paHermitePath2D small;
  paHermitePath2D large;
  small.Build({0, 0}, {0, 1}, {1, 0}, {0, -1});
  large.Build({0, 0}, {0, 1}, {2, 0}, {0, -1});
  paVec2 a;
  paVec2 b;
  small.Evaluate(a, 0.5f);
  large.Evaluate(b, 0.5f);
  EXPECT_NEAR(a.y, 0.25f, 1e-6f);  // h10 - h11 at 0.5 is 1/4
  EXPECT_NEAR(b.y, 0.5f, 1e-6f);
}

TEST(HermitePathTest, DegenerateBox) {
  paHermitePath2D path;
  path.Build({3, 3}, {1, 0}, {3, 3.00005f}, {0, 1});
  EXPECT_EQ(path.m_scale, 0.0f);
  EXPECT_EQ(path.m_length, 0.0f);
  paVec2 p;
  ExpectVec2Near(path.Evaluate(p, 0.6f), {3, 3}, 0.0f);
}

class MagicSplineTest : public testing::Test {
 protected:
  // A move along +x from the origin to (length, 0).
  static CMagicSpline Move(float length, int64_t microseconds, float startSpeed, float endSpeed) {
    CMagicSpline spline;
    spline.m_startTime = paTime(1'000'000);
    spline.m_endTime = paTime(1'000'000 + microseconds);
    spline.m_startPosition = {0, 0};
    spline.m_endPosition = {length, 0};
    spline.m_startFacing = {1, 0};
    spline.m_endFacing = {0, 1};
    spline.m_startVelocity = {startSpeed, 0};
    spline.m_endVelocity = {endSpeed, 0};
    return spline;
  }

  static paPositionAndFacing At(const CMagicSpline& spline, int64_t elapsed, paVec2* velocity = nullptr) {
    paPositionAndFacing out;
    EXPECT_TRUE(spline.Evaluate(spline.m_startTime + paTime(elapsed), out, velocity));
    return out;
  }
};

TEST_F(MagicSplineTest, RestToRest) {
  // 4 units in 2 s: accelerate for 1 s to 4 units/s, decelerate for 1 s.
  CMagicSpline spline = Move(4.0f, 2'000'000, 0.0f, 0.0f);
  const float result = spline.Solve();
  EXPECT_EQ(result, spline.m_acceleration2);
  EXPECT_NEAR(spline.m_cruiseSpeed, 4.0f, 0.008f);  // 16 halvings of [-20, 500]
  EXPECT_EQ(spline.m_acceleration1, -spline.m_acceleration2);
  EXPECT_EQ(spline.m_time1.GetMicroseconds(), 1'000'000);
  EXPECT_EQ(spline.m_cruiseTime.GetMicroseconds(), 0);

  ExpectVec2Near(At(spline, 0).m_position, {0, 0}, 1e-5f);
  ExpectVec2Near(At(spline, 500'000).m_position, {0.5f, 0}, 1e-3f);
  ExpectVec2Near(At(spline, 1'000'000).m_position, {2, 0}, 2e-3f);
  ExpectVec2Near(At(spline, 1'999'999).m_position, {4, 0}, 1e-2f);

  paVec2 velocity;
  At(spline, 500'000, &velocity);
  ExpectVec2Near(velocity, {2, 0}, 2e-3f);
  At(spline, 0, &velocity);
  ExpectVec2Near(velocity, {0, 0}, 0.0f);  // speed 0 at the start
}

TEST_F(MagicSplineTest, EndTimeAndNoMove) {
  CMagicSpline spline = Move(4.0f, 2'000'000, 0.0f, 3.0f);
  spline.m_endVelocity = {3, 0.5f};
  spline.Solve();
  paPositionAndFacing out;
  paVec2 velocity;
  ASSERT_TRUE(spline.Evaluate(spline.m_endTime, out, &velocity));
  ExpectVec2Near(out.m_position, spline.m_endPosition, 0.0f);
  ExpectVec2Near(out.m_facing, spline.m_endFacing, 0.0f);
  ExpectVec2Near(velocity, spline.m_endVelocity, 0.0f);
  EXPECT_FALSE(spline.Evaluate(spline.m_endTime + paTime(1), out));

  CMagicSpline unset;
  EXPECT_FALSE(unset.Evaluate(paTime(0), out));
  EXPECT_FALSE(unset.Evaluate(paTime::Null(), out));
}

TEST_F(MagicSplineTest, TooShortForAProfile) {
  const struct {
    float length;
    int64_t microseconds;
  } cases[] = {{0.0009f, 2'000'000}, {10.0f, 5'000}};
  for (const auto& c : cases) {
    CMagicSpline spline = Move(c.length, c.microseconds, 2.0f, 0.0f);
    EXPECT_EQ(spline.Solve(), 0.0f);
    EXPECT_EQ(spline.m_acceleration1, 0.0f);
    EXPECT_EQ(spline.m_cruiseSpeed, 0.0f);
    EXPECT_EQ(spline.m_cruiseTime.GetMicroseconds(), 0);
    EXPECT_EQ(spline.m_time1.GetMicroseconds(), c.microseconds / 2);
  }
  // The mover keeps its start speed, clamped to the path's length.
  const CMagicSpline quick = [] {
    CMagicSpline spline = Move(10.0f, 5'000, 2.0f, 0.0f);
    spline.Solve();
    return spline;
  }();
  EXPECT_NEAR(At(quick, 2'000).m_position.x, 0.004f, 1e-5f);
  const CMagicSpline tiny = [] {
    CMagicSpline spline = Move(0.0009f, 2'000'000, 2.0f, 0.0f);
    spline.Solve();
    return spline;
  }();
  EXPECT_NEAR(At(tiny, 900'000).m_position.x, tiny.m_path.GetEndPoint().x, 1e-6f);
}

// A fast start on a short path would need a negative cruise speed: the cruise
// is lengthened a tenth of the move at a time until it needs none.
TEST_F(MagicSplineTest, CruiseIsLengthenedUntilTheSpeedIsNotNegative) {
  CMagicSpline spline = Move(1.0f, 1'000'000, 10.0f, 10.0f);
  spline.Solve();
  EXPECT_GE(spline.m_cruiseTime.GetMicroseconds(), 800'000);
  EXPECT_GE(spline.m_cruiseSpeed, -0.001f);
  EXPECT_EQ(spline.m_time1.GetMicroseconds() * 2 + spline.m_cruiseTime.GetMicroseconds(), 1'000'000);
  ExpectVec2Near(At(spline, 999'999).m_position, {1, 0}, 2e-3f);

  // When no cruise short of the whole move is enough, the last try is kept.
  CMagicSpline hopeless = Move(1.0f, 1'000'000, 100.0f, 100.0f);
  hopeless.Solve();
  EXPECT_EQ(hopeless.m_cruiseTime.GetMicroseconds(), 900'000);
  EXPECT_LT(hopeless.m_cruiseSpeed, 0.0f);
}

TEST_F(MagicSplineTest, FacingTurns) {
  CMagicSpline spline = Move(4.0f, 2'000'000, 0.0f, 0.0f);
  spline.Solve();
  const float half = std::sqrt(0.5f);
  ExpectVec2Near(At(spline, 0).m_facing, {1, 0}, 1e-6f);
  ExpectVec2Near(At(spline, 1'000'000).m_facing, {half, half}, 1e-5f);
  // The long way round: three-eighths of a turn clockwise at the half.
  spline.m_turnLongWay = true;
  ExpectVec2Near(At(spline, 1'000'000).m_facing, {-half, -half}, 1e-5f);
}

TEST_F(MagicSplineTest, MoveWithoutDuration) {
  // Nothing to divide the elapsed time by: a time before the end is also
  // before the start.
  CMagicSpline spline = Move(4.0f, 0, 0.0f, 0.0f);
  spline.Solve();
  paPositionAndFacing out;
  ASSERT_TRUE(spline.Evaluate(spline.m_startTime - paTime(10), out));
  ExpectVec2Near(out.m_facing, spline.m_startFacing, 1e-6f);
  EXPECT_TRUE(std::isfinite(out.m_position.x));
}

}  // namespace
