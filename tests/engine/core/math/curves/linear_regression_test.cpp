#include "engine/core/math/curves/linear_regression.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

CLinearRegression Fit(std::initializer_list<paVec2> points) {
  CLinearRegression regression;
  for (const paVec2& p : points) regression.AddPoint(p);
  regression.Calculate();
  return regression;
}

void ExpectCleared(const CLinearRegression& regression) {
  EXPECT_FALSE(regression.IsValid());
  EXPECT_EQ(regression.GetOffset(), 0.0f);
  EXPECT_EQ(regression.GetMultiplier(), 0.0f);
  EXPECT_EQ(regression.GetRSquared(), 0.0f);
  EXPECT_EQ(regression.GetR(), 0.0f);
  EXPECT_EQ(regression.GetStandardError(), 0.0f);
}

TEST(LinearRegressionTest, PointsOnALine) {
  const CLinearRegression regression = Fit({{1, 5}, {2, 3}, {4, -1}});
  EXPECT_TRUE(regression.IsValid());
  EXPECT_FLOAT_EQ(regression.GetMultiplier(), -2.0f);
  EXPECT_FLOAT_EQ(regression.GetOffset(), 7.0f);
  EXPECT_FLOAT_EQ(regression.GetR(), 1.0f);  // never negative, whatever the slope
  EXPECT_EQ(regression.GetStandardError(), 0.0f);
  EXPECT_FLOAT_EQ(regression.EstimateY(10.0f), -13.0f);
}

TEST(LinearRegressionTest, ScatteredPoints) {
  // Sums 4, 10, 14, 30, 54, 39: slope 0.8, intercept 1.5, SSR 3.2, SST 5.
  const CLinearRegression regression = Fit({{1, 2}, {2, 3}, {3, 5}, {4, 4}});
  ASSERT_TRUE(regression.IsValid());
  EXPECT_FLOAT_EQ(regression.GetMultiplier(), 0.8f);
  EXPECT_FLOAT_EQ(regression.GetOffset(), 1.5f);
  EXPECT_FLOAT_EQ(regression.GetRSquared(), 0.64f);
  EXPECT_FLOAT_EQ(regression.GetR(), 0.8f);
  EXPECT_FLOAT_EQ(regression.GetStandardError(), 0.9486833f);  // sqrt(1.8 / 2)
}

TEST(LinearRegressionTest, NoFit) {
  ExpectCleared(Fit({{0, 0}, {1, 1}}));             // two points
  ExpectCleared(Fit({{2, 0}, {2, 1}, {2, 5}}));     // one x: no slope
  ExpectCleared(Fit({}));
}

TEST(LinearRegressionTest, CalculateTogglesTheFit) {
  CLinearRegression regression;
  for (const paVec2& p : {paVec2{0, 1}, paVec2{1, 3}, paVec2{2, 5}}) regression.AddPoint(p);
  EXPECT_TRUE(regression.Calculate());
  EXPECT_FALSE(regression.Calculate());
  ExpectCleared(regression);
  EXPECT_EQ(regression.GetCount(), 3);  // the points stay
  EXPECT_TRUE(regression.Calculate());
  EXPECT_FLOAT_EQ(regression.GetMultiplier(), 2.0f);
}

}  // namespace
