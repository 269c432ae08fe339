#include "engine/core/math/geometry/geometric_tests_3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/geometry/frustum.h"
#include "engine/core/math/vec3.h"

namespace {

void ExpectNear(const paVec3& a, const paVec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

constexpr paVec3 kGround = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr paVec3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

TEST(SafeNormalise, RefinedEstimateOrFallback) {
  paVec3 out;
  ExpectNear(paVec3SafeNormalise(out, {3.0f, 0.0f, 4.0f, 0.0f}, kUp), {0.6f, 0.0f, 0.8f, 0.0f}, 1e-6f);
  paVec3SafeNormalise(out, {0.0f, 0.0f, 0.0f, 5.0f}, {1.0f, 2.0f, 3.0f, 4.0f});
  EXPECT_EQ(out.y, 2.0f);
  EXPECT_EQ(out.w, 4.0f);
}

TEST(RayVsPlane, FrontHitsOnly) {
  struct Case {
    const char* name;
    paVec3 origin, direction;
    int32_t result;
    paVec3 hit;
  };
  const Case cases[] = {
      {"straight down", {1, 5, 2, 0}, {0, -1, 0, 0}, 1, {1, 0, 2, 0}},
      {"from the plane itself", {1, 0, 2, 0}, {0.6f, -0.8f, 0, 0}, 1, {1, 0, 2, 0}},
      {"slanted", {0, 4, 0, 0}, {0.6f, -0.8f, 0, 0}, 1, {3, 0, 0, 0}},
      // The hit steps by the unnormalised direction: exact only for a unit one.
      {"long direction overshoots", {0, 4, 0, 0}, {0, -2, 0, 0}, 1, {0, -4, 0, 0}},
      {"parallel", {0, 4, 0, 0}, {1, 0, 0, 0}, 0, {}},
      {"heading away", {0, 4, 0, 0}, {0, 1, 0, 0}, 0, {}},
      {"from behind", {0, -1, 0, 0}, {0, -1, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    paVec3 hit = {9, 9, 9, 9};
    ASSERT_EQ(paRayVsPlaneFront(c.origin, c.direction, kGround, kUp, hit), c.result) << c.name;
    if (c.result) ExpectNear(hit, c.hit, 1e-6f);
  }
  // A zero normal stands for +y.
  paVec3 hit;
  EXPECT_EQ(paRayVsPlaneFront({0, 3, 0, 0}, {0, -1, 0, 0}, kGround, {}, hit), 1);
}

TEST(RayVsPlane, MaximumDistanceIsExclusive) {
  paVec3 hit;
  EXPECT_TRUE(paRayVsPlane({0, 4, 0, 0}, {0, -1, 0, 0}, 4.5f, kGround, kUp, hit));
  hit = {};
  EXPECT_FALSE(paRayVsPlane({0, 4, 0, 0}, {0, -1, 0, 0}, 4.0f, kGround, kUp, hit));
  EXPECT_EQ(hit.y, 0.0f);  // written although too far
  EXPECT_FALSE(paRayVsPlane({0, 4, 0, 0}, {0, 1, 0, 0}, 100.0f, kGround, kUp, hit));
}

TEST(SegmentVsTriangle, TwoSidedWithEdgesIncluded) {
  const paVec3 k0 = {0, 0, 0, 0};
  const paVec3 k1 = {1, 0, 0, 0};
  const paVec3 k2 = {0, 1, 0, 0};
  struct Case {
    const char* name;
    paVec3 start, end;
    bool hit;
  };
  const Case cases[] = {
      {"from the front", {0.25f, 0.25f, 1, 0}, {0.25f, 0.25f, -1, 0}, true},
      {"from the back", {0.25f, 0.25f, -1, 0}, {0.25f, 0.25f, 1, 0}, true},
      {"stopping short", {0.25f, 0.25f, 1, 0}, {0.25f, 0.25f, 0.5f, 0}, false},
      {"on the edge k0 k2 (u = 0)", {0, 0.5f, 1, 0}, {0, 0.5f, -1, 0}, true},
      {"on the edge k1 k2 (u + v = 1)", {0.5f, 0.5f, 1, 0}, {0.5f, 0.5f, -1, 0}, true},
      {"beyond the long edge", {0.6f, 0.6f, 1, 0}, {0.6f, 0.6f, -1, 0}, false},
      {"in the triangle's plane", {-1, 0.5f, 0, 0}, {2, 0.5f, 0, 0}, false},
      {"starting on the triangle", {0.25f, 0.25f, 0, 0}, {0.25f, 0.25f, -1, 0}, false},
  };
  for (const Case& c : cases) {
    paVec3 hit;
    ASSERT_EQ(paSegmentVsTriangle(c.start, c.end, k0, k1, k2, hit), c.hit) << c.name;
    if (c.hit) ExpectNear(hit, {c.start.x, c.start.y, 0, 0}, 1e-6f);
  }
}

TEST(RayVsCone, CrossingsLowerFirstOnTheAxisSideOnly) {
  // Upright cone of half-angle 45 degrees: its surface is |x| = y in z = 0.
  const paCone cone = {{0, 0, 0, 0}, kUp, 0.70710677f};
  const float r5 = 1.0f / std::sqrt(1.25f);
  struct Case {
    const char* name;
    paVec3 origin, direction;
    int32_t count;
    paVec3 first, second;
  };
  const Case cases[] = {
      {"through both sides, downwards", {-6, 4, 0, 0}, {r5, -0.5f * r5, 0, 0}, 2, {2.0f / 3, 2.0f / 3, 0, 0},
       {-2, 2, 0, 0}},
      {"from inside, heading out", {0, 2, 0, 0}, {1, 0, 0, 0}, 2, {2, 2, 0, 0}, {1002, 2, 0, 0}},
      {"only the mirrored half", {-5, -2, 0, 0}, {1, 0, 0, 0}, 0, {}, {}},
      {"missing", {-5, 2, 3, 0}, {1, 0, 0, 0}, 0, {}, {}},
      {"parallel to the surface", {-4, 0, 0, 0}, {0.70710677f, 0.70710677f, 0, 0}, 2, {-2, 2, 0, 0},
       {-2 + 1000 * 0.70710677f, 2 + 1000 * 0.70710677f, 0, 0}},
  };
  for (const Case& c : cases) {
    paVec3 out[2];
    ASSERT_EQ(paRayVsCone(c.origin, c.direction, cone, out), c.count) << c.name;
    if (c.count == 0) continue;
    ExpectNear(out[0], c.first, 2e-4f);
    ExpectNear(out[1], c.second, 2e-3f);
  }
}

TEST(Frustum, CornersAndBoundsOfABox) {
  // x in [−5, −3], y in [−2, 2], z in [3, 7], normals inward.
  const paFrustum box = {{{1, 0, 0, 5}, {-1, 0, 0, -3}, {0, -1, 0, 2}, {0, 1, 0, 2}, {0, 0, -1, 7}, {0, 0, 1, -3}}};
  paVec3 corners[8];
  box.GetCorners(corners);
  const paVec3 expected[8] = {{-5, 2, 7, 0}, {-5, -2, 7, 0}, {-3, -2, 7, 0}, {-3, 2, 7, 0},
                              {-5, 2, 3, 0}, {-5, -2, 3, 0}, {-3, -2, 3, 0}, {-3, 2, 3, 0}};
  for (int32_t i = 0; i < 8; ++i) ExpectNear(corners[i], expected[i], 0.0f);
  paVec3 low, high;
  box.GetBounds(low, high);
  ExpectNear(low, {-5, -2, 3, 0}, 0.0f);
  ExpectNear(high, {-3, 2, 7, 0}, 0.0f);
  EXPECT_LT(high.x, 0.0f);
}

TEST(Frustum, PlanesOfAPerspectiveMatrix) {
  // Row vectors: clip = (x, y, 1.5·(z − 1), z), so the view runs along +z
  // from z = 1 to z = 3 with a 90-degree field.
  const paMatrix m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -1.5f, 0}}};
  paFrustum frustum;
  paFrustum::FromMatrix(frustum, m);
  const paVec4& nearPlane = frustum.m_planes[paFrustum::kNear];
  EXPECT_EQ(nearPlane.z, 1.0f);
  EXPECT_EQ(nearPlane.w, -1.0f);
  EXPECT_NEAR(frustum.m_planes[paFrustum::kLeft].x, 0.70710677f, 1e-7f);
  paVec3 corners[8];
  frustum.GetCorners(corners);
  ExpectNear(corners[0], {-3, 3, 3, 0}, 1e-5f);
  ExpectNear(corners[6], {1, -1, 1, 0}, 1e-5f);
  paVec3 low, high;
  frustum.GetBounds(low, high);
  ExpectNear(low, {-3, -3, 1, 0}, 1e-5f);
  ExpectNear(high, {3, 3, 3, 0}, 1e-5f);
}

TEST(LineSegmentCrossesPlane, CrossingShortOfThePlaneAndFromBehind) {
  const paPlaneCrossing through = paLineSegmentCrossesPlane({0, 2, 0, 0}, {0, -2, 0, 0}, kGround, kUp);
  EXPECT_TRUE(through.m_crosses);
  ExpectNear(through.m_point, kGround, 1e-6f);
  // Stopping short: the point where the line would meet the plane, not crossed.
  const paPlaneCrossing shortOf = paLineSegmentCrossesPlane({1, 2, 0, 0}, {1, 1, 0, 0}, kGround, kUp);
  EXPECT_FALSE(shortOf.m_crosses);
  ExpectNear(shortOf.m_point, {1, 0, 0, 0}, 1e-6f);
  // From behind: nothing, the point left zero.
  const paPlaneCrossing behind = paLineSegmentCrossesPlane({0, -2, 0, 0}, {0, 2, 0, 0}, kGround, kUp);
  EXPECT_FALSE(behind.m_crosses);
  ExpectNear(behind.m_point, kGround, 0.0f);
}

TEST(ClosestPoints, RayPointAndSegmentPairs) {
  ExpectNear(paRayClosestPoint(kGround, {1, 0, 0, 0}, {-3, 4, 5, 0}), {-3, 0, 0, 0}, 0.0f);

  const paSegmentClosestPoints crossing =
      paClosestPointsOfSegments({0, 0, 0, 0}, {4, 0, 0, 0}, {1, 1, -1, 0}, {1, 1, 1, 0}, 1e-5f, true);
  EXPECT_EQ(crossing.m_s, 0.25f);
  EXPECT_EQ(crossing.m_t, 0.5f);
  ExpectNear(crossing.m_c1, {1, 0, 0, 0}, 0.0f);
  ExpectNear(crossing.m_c2, {1, 1, 0, 0}, 0.0f);
  // Parallel segments take s = 0.
  const paSegmentClosestPoints parallel =
      paClosestPointsOfSegments(kGround, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, 1e-5f, true);
  EXPECT_EQ(parallel.m_s, 0.0f);
  ExpectNear(parallel.m_c2, {0, 1, 0, 0}, 0.0f);
  // The point rule: a squared length of exactly the threshold is a point
  // unless strictly below is asked for.
  const paVec3 q1 = {0.5f, 0, 0, 0};  // squared length 0.25
  const paSegmentClosestPoints atMost = paClosestPointsOfSegments(kGround, q1, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.25f, false);
  const paSegmentClosestPoints below = paClosestPointsOfSegments(kGround, q1, {1, 1, 0, 0}, {1, 1, 0, 0}, 0.25f, true);
  EXPECT_EQ(atMost.m_s, 0.0f);
  EXPECT_EQ(below.m_s, 1.0f);
}

TEST(Barycentric3D, UnsignedAreasOutsideOnlyWaGoesNegative) {
  const paBarycentric3D inside = paBarycentricCoordinates3D(kGround, {1, 0, 0, 0}, {0, 0, 1, 0}, {0.25f, 0, 0.5f, 0});
  EXPECT_TRUE(inside.m_inside);
  EXPECT_FLOAT_EQ(inside.m_a, 0.25f);
  EXPECT_FLOAT_EQ(inside.m_b, 0.25f);
  EXPECT_FLOAT_EQ(inside.m_c, 0.5f);
  const paBarycentric3D outside = paBarycentricCoordinates3D(kGround, {1, 0, 0, 0}, {0, 0, 1, 0}, {-1, 0, -1, 0});
  EXPECT_FALSE(outside.m_inside);
  EXPECT_FLOAT_EQ(outside.m_a, -1.0f);
  EXPECT_FLOAT_EQ(outside.m_b, 1.0f);
  EXPECT_FLOAT_EQ(outside.m_c, 1.0f);
}
