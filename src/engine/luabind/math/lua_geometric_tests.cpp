#include "engine/luabind/math/lua_geometric_tests.h"

#include <cstdint>
#include <lua.hpp>
#include <optional>

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/geometric_tests_2d.h"
#include "engine/core/math/geometry/geometric_tests_3d.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/geometry/segment2d.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

// Below this squared length a segment of closestPointsBetweenLines is a point.
constexpr float kLinePointLengthSquared = 1e-5f;

using Found2D = paLuaFoundValues<paVec2, 2>;
using Found3D = paLuaFoundValues<paVec3, 2>;
using Point2D = paLuaFoundValues<paVec2, 1>;
using Point3D = paLuaFoundValues<paVec3, 1>;

// ---- Crossings: as many results as points found ----

Point2D LineSegmentVsLineSegment(const paVec2& a1, const paVec2& a2, const paVec2& b1, const paVec2& b2) {
  Point2D found;
  found.count = paSegment2D::Intersect(a1, a2, b1, b2, found.values[0], 0.0f);
  return found;
}

Found2D LineSegmentVsCircle(const paVec2& s, const paVec2& e, const paVec2& centre, float radius) {
  Found2D found;
  found.count = paLineSegmentVsCircle(s, e, centre, radius, found.values);
  return found;
}

Found2D LineSegmentVsEllipse(const paVec2& s, const paVec2& e, const CEllipse& ellipse) {
  Found2D found;
  found.count = paLineSegmentVsEllipse(s, e, ellipse, found.values);
  return found;
}

Found2D LineSegmentVsCapsule(const paVec2& s, const paVec2& e, const paVec2& end1, const paVec2& end2, float radius) {
  Found2D found;
  found.count = paLineSegmentVsCapsule(s, e, end1, end2, radius, found.values);
  return found;
}

Found2D LineSegmentVsRectangle(const paVec2& s, const paVec2& e, const CRectangle& rect) {
  Found2D found;
  found.count = paSegmentVsRect2D(s, e, rect, found.values);
  return found;
}

paLuaFoundValues<paVec2, 8> RectangleVsCircle(const CRectangle& rect, const paVec2& centre, float radius) {
  paLuaFoundValues<paVec2, 8> found;
  found.count = paRectangleVsCircle(rect, centre, radius, found.values);
  return found;
}

Found3D RayVsConeIntercept(const paVec3& o, const paVec3& d, const paCone& cone) {
  Found3D found;
  found.count = paRayVsCone(o, d, cone, found.values);
  return found;
}

// ---- One point or none ----

Point2D RayVsRayIntercept(const paVec2& p1, const paVec2& d1, const paVec2& p2, const paVec2& d2) {
  Point2D found;
  if (const std::optional<paVec2> hit = paRayVsRayIntercept(p1, d1, p2, d2)) {
    found.values[0] = *hit;
    found.count = 1;
  }
  return found;
}

Point3D LineSegmentVsTriangleIntercept(const paVec3& s, const paVec3& e, const paVec3& t0, const paVec3& t1,
                                       const paVec3& t2) {
  Point3D found;
  found.count = paSegmentVsTriangle(s, e, t0, t1, t2, found.values[0]) ? 1 : 0;
  return found;
}

Point3D LineSegmentVsPlaneIntercept(const paVec3& s, const paVec3& d, float maxLength, const paVec3& q,
                                    const paVec3& n) {
  Point3D found;
  found.count = paRayVsPlane(s, d, maxLength, q, n, found.values[0]) ? 1 : 0;
  return found;
}

Point3D RayVsPlaneIntercept(const paVec3& o, const paVec3& d, const paVec3& q, const paVec3& n) {
  Point3D found;
  found.count = paRayVsPlaneFront(o, d, q, n, found.values[0]) != 0 ? 1 : 0;
  return found;
}

// ---- Two points ----

// The closest point on each segment: c1, c2 (without the parameters).
Found3D ClosestPointLineSegments(const paVec3& p1, const paVec3& q1, const paVec3& p2, const paVec3& q2) {
  const paSegmentClosestPoints points = paClosestPointsOfSegments(p1, q1, p2, q2, kMathEpsilon, false);
  return Found3D{{points.m_c1, points.m_c2}, 2};
}

// ---- One result, through the signature ----

paVec2 LineSegmentClosestPoint(const paVec2& s, const paVec2& e, const paVec2& p) {
  paVec2 out;
  return paSegment2D::ClosestPoint(out, s, e, p);
}

paVec2 RectangleClosestPoint(const CRectangle& rect, const paVec2& p) {
  paVec2 out;
  return paRectangleClosestPoint(out, rect, p);
}

paLuaBinder s_geometricTestsBinder(&paLua::RegisterGeometricTests);

}  // namespace

namespace paLua {

paSegmentClosestPoints ClosestPointsBetweenLines(const paVec3& p1, const paVec3& q1, const paVec3& p2,
                                                 const paVec3& q2) {
  return paClosestPointsOfSegments(p1, q1, p2, q2, kLinePointLengthSquared, true);
}

void RegisterGeometricTests(lua_State* state) {
  Namespace(state)
      .Function<&LineSegmentVsLineSegment>("lineSegmentVsLineSegment")
      .Function<&LineSegmentVsCircle>("lineSegmentVsCircle")
      .Function<&LineSegmentVsCapsule>("lineSegmentVsCapsule")
      .Function<&LineSegmentVsRectangle>("lineSegmentVsRectangle")
      .Function<&RectangleVsCircle>("rectangleVsCircle")
      .Function<&LineSegmentClosestPoint>("lineSegmentClosestPoint")
      .Function<&paLineSegmentDistanceToPoint>("lineSegmentDistanceToPoint")
      .Function<&RectangleClosestPoint>("rectangleClosestPoint")
      .Function<&RayVsRayIntercept>("rayVsRayIntercept")
      .Function<&paPointInCircle>("pointInCircle")
      .Function<&paCircleOutlinesMeet>("circleVsCircleCollision")
      .Function<&paSweptCircleVsCircle>("sweptCircleVsCircleCollision")
      .Function<&paSweptCirclesOverlap>("sweptCircleVsSweptCircleOverlap")
      .Function<&paBarycentricCoordinates>("calculateBarycentricCoordinates")
      .Function<&paBarycentricCoordinates3D>("getBarycentricCoordinates3")
      .Function<&LineSegmentVsTriangleIntercept>("lineSegmentVsTriangleIntercept")
      .Function<&LineSegmentVsPlaneIntercept>("lineSegmentVsPlaneIntercept")
      .Function<&RayVsPlaneIntercept>("rayVsPlaneIntercept")
      .Function<&paLineSegmentCrossesPlane>("lineSegmentCrossesPlane")
      .Function<&paRayClosestPoint>("rayClosestPoint")
      .Function<&ClosestPointLineSegments>("closestPointLineSegments")
      .Function<&LineSegmentVsEllipse>("lineSegmentVsEllipse")
      .Function<&RayVsConeIntercept>("rayVsConeIntercept");
}

}  // namespace paLua
