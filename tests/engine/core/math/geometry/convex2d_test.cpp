#include "engine/core/math/geometry/convex2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/geometry/bounding_box.h"

namespace {

// The square from (0, 0) to (2, 2), counter-clockwise.
const paVec2 kSquare[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

CConvex2D MakeSquare(bool clockwise) {
  paVec2 corners[4];
  for (int32_t i = 0; i < 4; ++i) corners[i] = kSquare[clockwise ? 3 - i : i];
  CConvex2D polygon;
  polygon.Initialise(corners, 4);
  return polygon;
}

}  // namespace

TEST(BoundingBox, TransformSwapsExtentsUnderAQuarterTurnAndMoves) {
  CBoundingBox box;
  box.SetCenterExtent({1, 2, 3, 0}, {1, 2, 3, 0});
  // A quarter turn about y with row vectors: x goes to −z, z to x; then a move.
  const paMatrix m = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 20, 30, 1}}};
  CBoundingBox moved;
  CBoundingBox::Transform(moved, m, box);
  EXPECT_TRUE(moved.m_min.EqualsXyz({10, 20, 28, 0}));
  EXPECT_TRUE(moved.m_max.EqualsXyz({16, 24, 30, 0}));
  // The output may be the input.
  CBoundingBox::Transform(box, m, box);
  EXPECT_TRUE(box.m_max.EqualsXyz(moved.m_max));
}

TEST(BoundingBox, ContainsPointIncludesTheFaces) {
  CBoundingBox box;
  box.SetCenterExtent({0, 0, 0, 0}, {1, 2, 3, 0});
  EXPECT_TRUE(box.ContainsPoint({1, 2, 3, 0}));
  EXPECT_TRUE(box.ContainsPoint({-1, -2, -3, 0}));
  EXPECT_FALSE(box.ContainsPoint({1, 2, 3.001f, 0}));
  EXPECT_FALSE(CBoundingBox().ContainsPoint({0, 0, 1e-30f, 0}));
}

TEST(Convex2D, InitialiseDropsTheClosingCornerAndRepeatsAndBoxesTightly) {
  const paVec2 corners[] = {{1, 1}, {3, 1}, {3, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}};
  CConvex2D polygon;
  polygon.Initialise(corners, 7);
  ASSERT_EQ(polygon.GetPoints().GetCount(), 4);
  EXPECT_EQ(polygon.GetPoints()[2], (paVec2{3, 3}));
  EXPECT_EQ(polygon.GetBoundsMin(), (paVec2{1, 1}));
  EXPECT_EQ(polygon.GetBoundsMax(), (paVec2{3, 3}));
  // An empty list leaves an empty polygon with a zero box.
  polygon.Initialise(nullptr, 0);
  EXPECT_EQ(polygon.GetPoints().GetCount(), 0);
  EXPECT_EQ(polygon.GetBoundsMax(), (paVec2{0, 0}));
}

TEST(Convex2D, ContainsPointEitherWinding) {
  struct Case {
    const char* name;
    paVec2 p;
    bool inside;
  };
  const Case cases[] = {
      {"centre", {1, 1}, true},
      {"on an edge", {2, 1}, true},
      {"a corner", {2, 2}, true},
      {"on an edge's line beyond a corner", {3, 0}, false},
      {"outside", {2.5f, 1}, false},
      {"outside diagonally", {-0.5f, -0.5f}, false},
  };
  for (const bool clockwise : {false, true}) {
    const CConvex2D square = MakeSquare(clockwise);
    for (const Case& c : cases) EXPECT_EQ(square.ContainsPoint(c.p), c.inside) << c.name << " " << clockwise;
  }
  EXPECT_TRUE(CConvex2D().ContainsPoint({1e6f, -1e6f}));
}

TEST(Convex2D, SegmentCrossingsAndChords) {
  const CConvex2D square = MakeSquare(false);
  paVec2 out[2];
  // Through two opposite corners: each corner once.
  ASSERT_EQ(square.GetLineSegmentIntersections(out, {-1, -1}, {3, 3}), 2);
  EXPECT_EQ(out[0], (paVec2{0, 0}));
  EXPECT_EQ(out[1], (paVec2{2, 2}));
  // Passing just outside a corner, within 0.001 units: that corner, once.
  ASSERT_EQ(square.GetLineSegmentIntersections(out, {1.5f, 2.5005f}, {2.5005f, 1.5f}), 1);
  EXPECT_NEAR(out[0].x, 2.0f, 1e-6f);
  EXPECT_NEAR(out[0].y, 2.0f, 1e-6f);
  // Farther out, nothing.
  EXPECT_EQ(square.GetLineSegmentIntersections(out, {1.5f, 2.51f}, {2.51f, 1.5f}), 0);
  // One crossing from inside.
  ASSERT_EQ(square.GetLineSegmentIntersections(out, {1, 1}, {1, 5}), 1);
  EXPECT_EQ(out[0], (paVec2{1, 2}));
  // A chord through the centre parallel to a side.
  ASSERT_EQ(square.GetChord(out, {1, 1}, {1, 0}), 2);
  EXPECT_EQ(out[0], (paVec2{2, 1}));
  EXPECT_EQ(out[1], (paVec2{0, 1}));
}

TEST(Convex2D, ClosestPointToPoint) {
  const CConvex2D square = MakeSquare(false);
  paVec2 out;
  EXPECT_EQ(square.ClosestPointToPoint(out, {3, 3}), (paVec2{2, 2}));
  EXPECT_EQ(square.ClosestPointToPoint(out, {1, -4}), (paVec2{1, 0}));
  EXPECT_EQ(square.ClosestPointToPoint(out, {0.5f, 0.5f}), (paVec2{0.5f, 0}));  // tie: the earlier edge
  EXPECT_EQ(CConvex2D().ClosestPointToPoint(out, {5, 5}), (paVec2{0, 0}));
}
