#include "engine/core/math/geometry/triangulation2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/containers/fixed_int_hash_map.h"
#include "engine/core/math/random.h"

namespace {

using WeightMap = paFixedIntHashMap<paBlendWeight, 8>;

float WeightOf(WeightMap& weights, int32_t vertex) {
  const float* weight = weights.FindValue<float>(vertex);
  return weight ? *weight : NAN;
}

// Records are 39 KB: kept on the heap.
std::unique_ptr<paDelaunayBlender> MakeBlender(std::initializer_list<paVec2> points, int32_t realCount = -1) {
  auto blender = std::make_unique<paDelaunayBlender>();
  for (const paVec2& p : points) blender->AddPoint(p.x, p.y);
  blender->Build(realCount < 0 ? blender->m_pointCount : realCount);
  return blender;
}

// A square from (0, 0) to (2, 2) with its centre: four triangles around 4.
std::unique_ptr<paDelaunayBlender> MakeSquare() { return MakeBlender({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}); }

}  // namespace

TEST(Triangulation2D, EmptyRecordHasEmptyBoxes) {
  const auto blender = std::make_unique<paDelaunayBlender>();
  EXPECT_EQ(blender->m_pointCount, 0);
  EXPECT_EQ(blender->m_realMinX, 3.4028235e38f);
  EXPECT_EQ(blender->m_inputMaxY, -3.4028235e38f);
  EXPECT_EQ(blender->FindTriangle({0, 0}), -1);
  EXPECT_EQ(blender->AddPoint(3, -1), 0);
  EXPECT_EQ(blender->AddPoint(-2, 5), 1);
  EXPECT_EQ(blender->m_inputMinX, -2.0f);
  EXPECT_EQ(blender->m_inputMaxY, 5.0f);
}

TEST(Triangulation2D, OneTriangleAndItsWeights) {
  const auto blender = MakeBlender({{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(blender->m_triangleCount, 1);
  EXPECT_EQ(blender->m_triangles[0][0], 0);
  EXPECT_EQ(blender->m_triangles[0][1], 1);
  EXPECT_EQ(blender->m_triangles[0][2], 2);
  EXPECT_EQ(blender->m_hullEdgeCount, 3);
  EXPECT_EQ(blender->m_hullAndInnerEdgeCount, 3);
  EXPECT_EQ(blender->m_edgeCount, 3);
  for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(blender->m_vertexTriangleCount[v], 1);

  WeightMap weights(-1);
  paVec2 out;
  EXPECT_EQ(blender->Interpolate({0.25f, 0.25f}, weights, EDelaunayBlendProjection::ClosestDistance, out), 0);
  EXPECT_EQ(WeightOf(weights, 0), 0.5f);
  EXPECT_EQ(WeightOf(weights, 1), 0.25f);
  EXPECT_EQ(WeightOf(weights, 2), 0.25f);
  EXPECT_EQ(out, (paVec2{0.25f, 0.25f}));
}

TEST(Triangulation2D, TablesOfASquareWithItsCentre) {
  const auto blender = MakeSquare();
  ASSERT_EQ(blender->m_triangleCount, 4);
  const int16_t triangles[4][3] = {{0, 1, 4}, {0, 4, 3}, {1, 2, 4}, {2, 3, 4}};
  const int16_t neighbours[4][3] = {{2, 1, -1}, {3, -1, 0}, {3, 0, -1}, {1, 2, -1}};
  for (int32_t t = 0; t < 4; ++t) {
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(blender->m_triangles[t][k], triangles[t][k]) << t << " " << k;
      EXPECT_EQ(blender->m_neighbours[t][k], neighbours[t][k]) << t << " " << k;
    }
  }
  // Hull edges first, then the inner ones, each in the order met.
  ASSERT_EQ(blender->m_hullEdgeCount, 4);
  ASSERT_EQ(blender->m_hullAndInnerEdgeCount, 8);
  ASSERT_EQ(blender->m_edgeCount, 8);
  const int16_t edges[8][2] = {{0, 1}, {3, 0}, {1, 2}, {2, 3}, {1, 4}, {4, 0}, {4, 3}, {2, 4}};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(blender->m_edges[i][0], edges[i][0]) << i;
    EXPECT_EQ(blender->m_edges[i][1], edges[i][1]) << i;
  }
  const int16_t owners[4] = {0, 1, 2, 3};
  const paVec2 normals[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(blender->m_hullEdgeTriangle[i], owners[i]) << i;
    EXPECT_EQ(blender->m_hullEdgeNormal[i], normals[i]) << i;
  }
  EXPECT_EQ(blender->m_vertexTriangleCount[4], 4);
  EXPECT_EQ(blender->m_vertexTriangles[4][3], 3);
  EXPECT_EQ(blender->m_vertexTriangleCount[0], 2);
}

TEST(Triangulation2D, FindTriangleWalksAndStopsAtTheHull) {
  const auto square = MakeSquare();
  EXPECT_EQ(square->FindTriangle({0.5f, 0.2f}), 0);
  EXPECT_EQ(square->FindTriangle({1.0f, 1.8f}), 3);
  EXPECT_EQ(square->FindTriangle({1.8f, 1.0f}), 2);
  EXPECT_EQ(square->FindTriangle({3.0f, 1.0f}), -1);  // outside the box
  EXPECT_EQ(square->FindTriangle({NAN, 1.0f}), -1);
  // Inside the box, outside the hull: the walk leaves through the hull.
  const auto triangle = MakeBlender({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(triangle->FindTriangle({0.9f, 0.9f}), -1);
}

TEST(Triangulation2D, ProjectionsOntoTheHull) {
  const auto triangle = MakeBlender({{0, 0}, {1, 0}, {0, 1}});
  WeightMap weights(-1);
  paVec2 out;
  EXPECT_EQ(triangle->Interpolate({1, 1}, weights, EDelaunayBlendProjection::ClosestDistance, out), 0);
  EXPECT_EQ(out, (paVec2{0.5f, 0.5f}));
  EXPECT_EQ(WeightOf(weights, 0), 0.0f);
  EXPECT_EQ(WeightOf(weights, 1), 0.5f);

  const auto square = MakeSquare();
  struct Case {
    const char* name;
    EDelaunayBlendProjection mode;
    paVec2 p;
    paVec2 projected;
    int32_t triangle;
  };
  const Case cases[] = {
      {"closest, beyond a corner", EDelaunayBlendProjection::ClosestDistance, {3, 3}, {2, 2}, 2},
      {"along x, left of the square keeps y", EDelaunayBlendProjection::AlongXAxis, {-1, 0.5f}, {0, 0.5f}, 1},
      {"along x, right of the square", EDelaunayBlendProjection::AlongXAxis, {5, 1.5f}, {2, 1.5f}, 2},
      {"along x, level with the bottom: the nearer in x", EDelaunayBlendProjection::AlongXAxis, {-1, 0}, {0, 0}, 0},
      {"along y, above the square keeps x", EDelaunayBlendProjection::AlongYAxis, {0.5f, 5}, {0.5f, 2}, 3},
      {"along y, out of reach in x: the least miss", EDelaunayBlendProjection::AlongYAxis, {4, -3}, {2, 0}, 0},
  };
  for (const Case& c : cases) {
    paVec2 p = c.p;
    EXPECT_EQ(square->ProjectToHull(p, c.mode), c.triangle) << c.name;
    EXPECT_EQ(p, c.projected) << c.name;
  }
}

TEST(Triangulation2D, FlatTrianglesShareTheWeightEqually) {
  // Sides of 0.01: the determinant of the weights is below the epsilon.
  const auto tiny = MakeBlender({{0, 0}, {0.01f, 0}, {0, 0.01f}});
  WeightMap weights(-1);
  paVec2 out;
  EXPECT_EQ(tiny->Interpolate({0.002f, 0.002f}, weights, EDelaunayBlendProjection::ClosestDistance, out), 0);
  for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(WeightOf(weights, v), 0.33333334f);
}

TEST(Triangulation2D, HelperPointsShapeButDoNotCount) {
  // Point 3 is a helper: its triangle is not real, and the edge 1-2 it shares
  // with the real triangle is still a hull edge.
  const auto blender = MakeBlender({{0, 0}, {1, 0}, {0, 1}, {2, 2}}, 3);
  ASSERT_EQ(blender->m_triangleCount, 2);
  EXPECT_EQ(blender->m_hullEdgeCount, 3);
  EXPECT_EQ(blender->m_hullAndInnerEdgeCount, 3);
  EXPECT_EQ(blender->m_edgeCount, 5);
  EXPECT_EQ(blender->m_realMaxX, 1.0f);  // the helper is outside the real box
  paBarycentric2D found;
  EXPECT_EQ(blender->FindBarycentric({0.9f, 0.9f}, EDelaunayBlendProjection::ClosestDistance, 3, found), 0);
  EXPECT_EQ(found.m_vertices[1], 1);
  EXPECT_EQ(found.m_weights[1], 0.5f);
  EXPECT_EQ(found.m_weights[0], 0.0f);
  // Without a limit the helper's triangle answers, weights on the helper.
  WeightMap weights(-1);
  paVec2 out;
  EXPECT_EQ(blender->Interpolate({0.9f, 0.9f}, weights, EDelaunayBlendProjection::ClosestDistance, out), 1);
  EXPECT_GT(WeightOf(weights, 3), 0.0f);
}

TEST(Triangulation2D, DuplicateAndCollinearPoints) {
  // A repeated point is left out of the triangulation.
  const auto repeated = MakeBlender({{0, 0}, {1, 0}, {0, 1}, {1, 0}});
  EXPECT_EQ(repeated->m_triangleCount, 1);
  EXPECT_EQ(repeated->m_vertexTriangleCount[3], 0);
  EXPECT_EQ(repeated->m_edgeCount, 3);
  // Points on one line have no triangles; nothing is located or weighted.
  const auto line = MakeBlender({{0, 0}, {1, 1}, {2, 2}});
  EXPECT_EQ(line->m_triangleCount, 0);
  EXPECT_EQ(line->m_edgeCount, 0);
  WeightMap weights(-1);
  paVec2 out = {7, 7};
  EXPECT_EQ(line->Interpolate({1, 1}, weights, EDelaunayBlendProjection::ClosestDistance, out), -1);
  EXPECT_EQ(weights.GetCount(), 0);
  EXPECT_EQ(out, (paVec2{7, 7}));
}

TEST(Triangulation2D, RebuildingWithMorePointsKeepsTheIncidenceTrue) {
  auto blender = MakeBlender({{0, 0}, {1, 0}, {0, 1}});
  blender->AddPoint(1, 1.5f);
  blender->Build(blender->m_pointCount);
  ASSERT_EQ(blender->m_triangleCount, 2);
  int32_t incidences = 0;
  for (int32_t v = 0; v < 4; ++v) incidences += blender->m_vertexTriangleCount[v];
  EXPECT_EQ(incidences, 6);
  // Emptying the record clears points and counts but keeps the tables.
  const int16_t kept = blender->m_triangles[1][2];
  paBoundsAccumulator::Reset(*blender);
  EXPECT_EQ(blender->m_pointCount, 0);
  EXPECT_EQ(blender->m_triangleCount, 0);
  EXPECT_EQ(blender->m_realMaxX, -3.4028235e38f);
  EXPECT_EQ(blender->m_realCount, 4);
  EXPECT_EQ(blender->m_triangles[1][2], kept);
  EXPECT_EQ(blender->m_vertexTriangleCount[3], 0);
}

TEST(Triangulation2DDeathTest, CapacitiesStopTheProgram) {
  const auto tooManyPoints = [] {
    const auto blender = std::make_unique<paDelaunayBlender>();
    for (int32_t i = 0; i <= paTriangulation2D::kMaxPoints; ++i) blender->AddPoint(static_cast<float>(i), 0);
  };
  EXPECT_DEATH(tooManyPoints(), "");
  // 100 scattered points need about 190 triangles.
  const auto tooManyTriangles = [] {
    const auto blender = std::make_unique<paDelaunayBlender>();
    int32_t state = 99;
    for (int32_t i = 0; i < 100; ++i) {
      blender->AddPoint(paRandom::NextFloatRange(state, 0, 10), paRandom::NextFloatRange(state, 0, 10));
    }
    blender->Build(100);
  };
  EXPECT_DEATH(tooManyTriangles(), "");
  const auto badRealCount = [] {
    const auto blender = std::make_unique<paDelaunayBlender>();
    blender->AddPoint(0, 0);
    blender->Build(2);
  };
  EXPECT_DEATH(badRealCount(), "");
}

TEST(Triangulation2D, SixtyScatteredPointsFit) {
  const auto blender = std::make_unique<paDelaunayBlender>();
  int32_t state = 5;
  for (int32_t i = 0; i < 60; ++i) {
    blender->AddPoint(paRandom::NextFloatRange(state, -5, 5), paRandom::NextFloatRange(state, -5, 5));
  }
  blender->Build(60);
  // Euler: 2n − 2 − h triangles and 3n − 3 − h edges for h hull points.
  const int32_t hull = blender->m_hullEdgeCount;
  EXPECT_EQ(blender->m_triangleCount, 2 * 60 - 2 - hull);
  EXPECT_EQ(blender->m_edgeCount, 3 * 60 - 3 - hull);
  // Every triangle is counter-clockwise, and every real point in the hull
  // finds a triangle whose weights rebuild it.
  for (int32_t t = 0; t < blender->m_triangleCount; ++t) {
    const int16_t* corners = blender->m_triangles[t];
    const paVec2& a = blender->m_points[corners[0]];
    EXPECT_GT((blender->m_points[corners[1]] - a).Cross(blender->m_points[corners[2]] - a), 0.0f);
  }
  for (int32_t i = 0; i < 50; ++i) {
    const paVec2 p = {paRandom::NextFloatRange(state, -4, 4), paRandom::NextFloatRange(state, -4, 4)};
    WeightMap weights(-1);
    paVec2 out;
    const int32_t t = blender->Interpolate(p, weights, EDelaunayBlendProjection::ClosestDistance, out);
    ASSERT_GE(t, 0);
    paVec2 rebuilt;
    for (const int16_t v : blender->m_triangles[t]) rebuilt += blender->m_points[v] * WeightOf(weights, v);
    EXPECT_NEAR(rebuilt.x, out.x, 1e-4f);
    EXPECT_NEAR(rebuilt.y, out.y, 1e-4f);
  }
}
