#include "engine/core/math/curves/easing.h"

#include <gtest/gtest.h>

#include "engine/core/math/eight_way_direction.h"

namespace {

// Every curve from 0 to 1 over duration 1 at t = 0, 0.5 and 1, worked out by
// hand from the curve formulas.
TEST(EasingTest, EveryCurveAtStartMiddleAndEnd) {
  const struct {
    EEasingType type;
    float atStart;
    float atMiddle;
    float atEnd;
  } cases[] = {
      {EEasingType::Linear, 0.0f, 0.5f, 1.0f},
      {EEasingType::SineOut, 0.0f, 0.70710677f, 1.0f},
      {EEasingType::QuadraticOut, 0.0f, 0.75f, 1.0f},
      {EEasingType::QuadraticIn, 0.0f, 0.25f, 1.0f},
      {EEasingType::QuadraticInOut, 0.0f, 0.5f, 1.0f},
      {EEasingType::QuintIn, 0.0f, 0.03125f, 1.0f},
      {EEasingType::QuintOut, 0.0f, 0.96875f, 1.0f},
      {EEasingType::SeptOut, 0.0f, 0.9921875f, 1.0f},
      {EEasingType::DecOut, 0.0f, 0.9990234f, 1.0f},
      {EEasingType::CubicOut, 0.0f, 0.875f, 1.0f},
      {EEasingType::BounceOut, 0.0f, 0.765625f, 1.0f},
      {EEasingType::BounceIn, 0.0f, 0.234375f, 1.0f},
      {EEasingType::BounceInOut, 0.0f, 0.5f, 1.0f},
      {EEasingType::BackOut, 0.0f, 1.0876975f, 1.0f},
      {EEasingType::BackIn, 0.0f, -0.0876975f, 1.0f},
      {EEasingType::BackInOut, 0.0f, 0.5f, 1.0f},
      {EEasingType::ExpoOut, 0.0f, 0.96971875f, 1.0f},
      {EEasingType::ExpoIn, 0.0f, 0.03025f, 0.999f},
      {EEasingType::ElasticOut, 0.0f, 1.015625f, 1.0004883f},
      {EEasingType::ElasticIn, -0.00048828f, -0.015625f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_NEAR(paEase(c.type, 0.0f, 0.0f, 1.0f, 1.0f), c.atStart, 2e-6f);
    EXPECT_NEAR(paEase(c.type, 0.5f, 0.0f, 1.0f, 1.0f), c.atMiddle, 2e-6f);
    EXPECT_NEAR(paEase(c.type, 1.0f, 0.0f, 1.0f, 1.0f), c.atEnd, 2e-6f);
  }
}

TEST(EasingTest, StartAndChangeAreApplied) {
  // A quarter of the way along the bounce's first arc, and near the ends of
  // the two bounce halves, with start 10 and change -4.
  EXPECT_NEAR(paEase(EEasingType::BounceOut, 0.2f, 10.0f, -4.0f, 1.0f), 10.0f - 4.0f * 7.5625f * 0.04f, 2e-6f);
  EXPECT_NEAR(paEase(EEasingType::QuintIn, 0.5f, 10.0f, -4.0f, 1.0f), 10.0f - 4.0f * 0.03125f, 1e-6f);
  EXPECT_NEAR(paEase(EEasingType::BackInOut, 0.25f, 10.0f, -4.0f, 1.0f), 10.0f - 2.0f * 0.25f * (3.5949094f * 0.5f - 2.5949094f), 2e-6f);
}

// Nine curves divide by the duration; the others read t as a fraction.
TEST(EasingTest, DurationIsReadOnlyByTheCurvesThatUseIt) {
  EXPECT_FLOAT_EQ(paEase(EEasingType::Linear, 1.0f, 10.0f, 2.0f, 2.0f), 11.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::QuadraticIn, 1.0f, 10.0f, 2.0f, 2.0f), 10.5f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::QuadraticOut, 1.0f, 10.0f, 2.0f, 2.0f), 11.5f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::QuadraticInOut, 1.0f, 10.0f, 2.0f, 2.0f), 11.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::BounceOut, 2.0f, 10.0f, 2.0f, 2.0f), 12.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::SineOut, 1.0f, 10.0f, 2.0f, 2.0f), 12.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::CubicOut, 1.0f, 10.0f, 2.0f, 2.0f), 12.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::ElasticIn, 1.0f, 10.0f, 2.0f, 2.0f), 12.0f);
}

TEST(EasingTest, ExponentialEndsArePinned) {
  EXPECT_EQ(paEase(EEasingType::ExpoIn, 0.0f, 3.0f, 7.0f, 2.5f), 3.0f);
  EXPECT_EQ(paEase(EEasingType::ExpoOut, 2.5f, 3.0f, 7.0f, 2.5f), 10.0f);
  EXPECT_FLOAT_EQ(paEase(EEasingType::ExpoIn, 2.5f, 3.0f, 7.0f, 2.5f), 3.0f + 0.999f * 7.0f);
}

TEST(EasingTest, TypeOutsideTheEnumerationIsFatal) {
  EXPECT_DEATH(paEase(EEasingType::Count, 0.5f, 0.0f, 1.0f, 1.0f), "");
  EXPECT_DEATH(paEase(static_cast<EEasingType>(-1), 0.5f, 0.0f, 1.0f, 1.0f), "");
}

TEST(EightWayDirectionTest, FromAngle) {
  const struct {
    float degrees;
    EEightWayDirection direction;
  } cases[] = {
      {0.0f, EEightWayDirection::Up},           {22.5f, EEightWayDirection::Up},
      {22.6f, EEightWayDirection::UpRight},     {67.5f, EEightWayDirection::UpRight},
      {90.0f, EEightWayDirection::Right},       {112.6f, EEightWayDirection::DownRight},
      {157.5f, EEightWayDirection::DownRight},  {157.6f, EEightWayDirection::Down},
      {180.0f, EEightWayDirection::Down},       {-22.5f, EEightWayDirection::UpLeft},
      {-45.0f, EEightWayDirection::UpLeft},     {-90.0f, EEightWayDirection::Left},
      {-112.5f, EEightWayDirection::DownLeft},  {-157.5f, EEightWayDirection::Down},
      {-180.0f, EEightWayDirection::Down},      {720.0f, EEightWayDirection::Down},
  };
  for (const auto& c : cases) EXPECT_EQ(paEightWayDirectionFromAngle(c.degrees), c.direction) << c.degrees;
}

}  // namespace
