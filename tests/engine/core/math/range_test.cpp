#include "engine/core/math/range.h"

#include <gtest/gtest.h>

#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/range_2d.h"

namespace {

TEST(Range, ClampAndIntervalsTakeTheEndsAsTheyAre) {
  const CRange range = {2.0f, 4.0f};
  EXPECT_TRUE(range.Contains(4.0f));
  EXPECT_EQ(range.GetInterval(5.0f), 1.5f);
  EXPECT_EQ(range.GetIntervalClamped(5.0f), 1.0f);
  // min above max: min below min, max from there on.
  const CRange inverted = {4.0f, 2.0f};
  EXPECT_EQ(inverted.Clamp(3.0f), 4.0f);
  EXPECT_EQ(inverted.Clamp(5.0f), 2.0f);
  EXPECT_EQ(inverted.Diff(), 2.0f);
  // The x range first, then the y range, laid out as minima then maxima.
  const C2DRange area = C2DRange::FromRanges(0.0f, 10.0f, 0.0f, 20.0f);
  EXPECT_EQ(area.m_maxX, 10.0f);
  EXPECT_EQ(area.m_minY, 0.0f);
  EXPECT_TRUE(area.Contains(10.0f, 20.0f));
  EXPECT_EQ(area.Lerp(0.5f, 0.5f), 7.5f);
  EXPECT_EQ(area.Munge(0.5f, 0.5f), 50.0f);
}

TEST(Rectangle, ChangesInPlaceAboutItsCentre) {
  CRectangle rect = {{0.0f, 0.0f}, {4.0f, 2.0f}};
  rect.GrowFromCentre({1.0f, -1.0f});  // x edges in, y edges out
  EXPECT_EQ(rect.m_min, (paVec2{1.0f, -1.0f}));
  EXPECT_EQ(rect.m_max, (paVec2{3.0f, 3.0f}));
  rect.ScaleAboutCentre(2.0f, 0.5f);
  EXPECT_EQ(rect.m_min, (paVec2{0.0f, 0.0f}));
  EXPECT_EQ(rect.m_max, (paVec2{4.0f, 2.0f}));
  EXPECT_FALSE(rect.ContainsPoint({0.0f, 1.0f}));  // edges are outside
  EXPECT_TRUE(rect.Overlaps({{4.0f, 0.0f}, {5.0f, 1.0f}}));  // touching overlaps
  EXPECT_FALSE(rect.Overlaps({{4.1f, 0.0f}, {5.0f, 1.0f}}));
  // Swapped corners still clamp into the box they span.
  const CRectangle swapped = {{4.0f, 2.0f}, {0.0f, 0.0f}};
  EXPECT_EQ(swapped.ClampPoint({9.0f, -1.0f}), (paVec2{4.0f, 0.0f}));
}

}  // namespace
