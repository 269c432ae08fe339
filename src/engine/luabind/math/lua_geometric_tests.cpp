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

template <typename T>
T Read(lua_State* state, int index) {
  return paLuaStack<T>::Get(state, index);
}

// ---- Crossings: as many results as points found ----

int LineSegmentVsLineSegment(lua_State* state) {
  const paVec2 a1 = Read<paVec2>(state, 1);
  const paVec2 a2 = Read<paVec2>(state, 2);
  const paVec2 b1 = Read<paVec2>(state, 3);
  const paVec2 b2 = Read<paVec2>(state, 4);
  paVec2 point;
  return paLua::PushResults(state, &point, paSegment2D::Intersect(a1, a2, b1, b2, point, 0.0f));
}

int LineSegmentVsCircle(lua_State* state) {
  const paVec2 s = Read<paVec2>(state, 1);
  const paVec2 e = Read<paVec2>(state, 2);
  const paVec2 centre = Read<paVec2>(state, 3);
  const float radius = Read<float>(state, 4);
  paVec2 points[2];
  return paLua::PushResults(state, points, paLineSegmentVsCircle(s, e, centre, radius, points));
}

int LineSegmentVsEllipse(lua_State* state) {
  const paVec2 s = Read<paVec2>(state, 1);
  const paVec2 e = Read<paVec2>(state, 2);
  const CEllipse ellipse = Read<CEllipse>(state, 3);
  paVec2 points[2];
  return paLua::PushResults(state, points, paLineSegmentVsEllipse(s, e, ellipse, points));
}

int LineSegmentVsCapsule(lua_State* state) {
  const paVec2 s = Read<paVec2>(state, 1);
  const paVec2 e = Read<paVec2>(state, 2);
  const paVec2 end1 = Read<paVec2>(state, 3);
  const paVec2 end2 = Read<paVec2>(state, 4);
  const float radius = Read<float>(state, 5);
  paVec2 points[2];
  return paLua::PushResults(state, points, paLineSegmentVsCapsule(s, e, end1, end2, radius, points));
}

int LineSegmentVsRectangle(lua_State* state) {
  const paVec2 s = Read<paVec2>(state, 1);
  const paVec2 e = Read<paVec2>(state, 2);
  const CRectangle rect = Read<CRectangle>(state, 3);
  paVec2 points[2];
  return paLua::PushResults(state, points, paSegmentVsRect2D(s, e, rect, points));
}

int RectangleVsCircle(lua_State* state) {
  const CRectangle rect = Read<CRectangle>(state, 1);
  const paVec2 centre = Read<paVec2>(state, 2);
  const float radius = Read<float>(state, 3);
  paVec2 points[8];
  return paLua::PushResults(state, points, paRectangleVsCircle(rect, centre, radius, points));
}

int RayVsConeIntercept(lua_State* state) {
  const paVec3 o = Read<paVec3>(state, 1);
  const paVec3 d = Read<paVec3>(state, 2);
  const paCone cone = Read<paCone>(state, 3);
  paVec3 points[2];
  return paLua::PushResults(state, points, paRayVsCone(o, d, cone, points));
}

// ---- One point or none ----

int RayVsRayIntercept(lua_State* state) {
  const paVec2 p1 = Read<paVec2>(state, 1);
  const paVec2 d1 = Read<paVec2>(state, 2);
  const paVec2 p2 = Read<paVec2>(state, 3);
  const paVec2 d2 = Read<paVec2>(state, 4);
  const std::optional<paVec2> hit = paRayVsRayIntercept(p1, d1, p2, d2);
  return hit ? paLuaStack<paVec2>::Push(state, *hit) : 0;
}

int LineSegmentVsTriangleIntercept(lua_State* state) {
  const paVec3 s = Read<paVec3>(state, 1);
  const paVec3 e = Read<paVec3>(state, 2);
  const paVec3 t0 = Read<paVec3>(state, 3);
  const paVec3 t1 = Read<paVec3>(state, 4);
  const paVec3 t2 = Read<paVec3>(state, 5);
  paVec3 hit;
  if (!paSegmentVsTriangle(s, e, t0, t1, t2, hit)) return 0;
  return paLuaStack<paVec3>::Push(state, hit);
}

int LineSegmentVsPlaneIntercept(lua_State* state) {
  const paVec3 s = Read<paVec3>(state, 1);
  const paVec3 d = Read<paVec3>(state, 2);
  const float maxLength = Read<float>(state, 3);
  const paVec3 q = Read<paVec3>(state, 4);
  const paVec3 n = Read<paVec3>(state, 5);
  paVec3 hit;
  if (!paRayVsPlane(s, d, maxLength, q, n, hit)) return 0;
  return paLuaStack<paVec3>::Push(state, hit);
}

int RayVsPlaneIntercept(lua_State* state) {
  const paVec3 o = Read<paVec3>(state, 1);
  const paVec3 d = Read<paVec3>(state, 2);
  const paVec3 q = Read<paVec3>(state, 3);
  const paVec3 n = Read<paVec3>(state, 4);
  paVec3 hit;
  if (paRayVsPlaneFront(o, d, q, n, hit) == 0) return 0;
  return paLuaStack<paVec3>::Push(state, hit);
}

// ---- Several results ----

// wa, wb, wc.
int CalculateBarycentricCoordinates(lua_State* state) {
  const paVec2 a = Read<paVec2>(state, 1);
  const paVec2 b = Read<paVec2>(state, 2);
  const paVec2 c = Read<paVec2>(state, 3);
  const paVec2 p = Read<paVec2>(state, 4);
  const paBarycentricWeights weights = paBarycentricCoordinates(a, b, c, p);
  lua_pushnumber(state, weights.m_a);
  lua_pushnumber(state, weights.m_b);
  lua_pushnumber(state, weights.m_c);
  return 3;
}

// inside, wa, wb, wc.
int GetBarycentricCoordinates3(lua_State* state) {
  const paVec3 a = Read<paVec3>(state, 1);
  const paVec3 b = Read<paVec3>(state, 2);
  const paVec3 c = Read<paVec3>(state, 3);
  const paVec3 p = Read<paVec3>(state, 4);
  const paBarycentric3D weights = paBarycentricCoordinates3D(a, b, c, p);
  lua_pushboolean(state, weights.m_inside);
  lua_pushnumber(state, weights.m_a);
  lua_pushnumber(state, weights.m_b);
  lua_pushnumber(state, weights.m_c);
  return 4;
}

// crosses, point.
int LineSegmentCrossesPlane(lua_State* state) {
  const paVec3 a = Read<paVec3>(state, 1);
  const paVec3 b = Read<paVec3>(state, 2);
  const paVec3 q = Read<paVec3>(state, 3);
  const paVec3 n = Read<paVec3>(state, 4);
  const paPlaneCrossing crossing = paLineSegmentCrossesPlane(a, b, q, n);
  lua_pushboolean(state, crossing.m_crosses);
  paLuaStack<paVec3>::Push(state, crossing.m_point);
  return 2;
}

// c1, c2.
int ClosestPointLineSegments(lua_State* state) {
  const paVec3 p1 = Read<paVec3>(state, 1);
  const paVec3 q1 = Read<paVec3>(state, 2);
  const paVec3 p2 = Read<paVec3>(state, 3);
  const paVec3 q2 = Read<paVec3>(state, 4);
  const paSegmentClosestPoints points = paClosestPointsOfSegments(p1, q1, p2, q2, kMathEpsilon, false);
  paLuaStack<paVec3>::Push(state, points.m_c1);
  paLuaStack<paVec3>::Push(state, points.m_c2);
  return 2;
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

int ClosestPointsBetweenLines(lua_State* state) {
  const paVec3 p1 = Read<paVec3>(state, 1);
  const paVec3 q1 = Read<paVec3>(state, 2);
  const paVec3 p2 = Read<paVec3>(state, 3);
  const paVec3 q2 = Read<paVec3>(state, 4);
  const paSegmentClosestPoints points = paClosestPointsOfSegments(p1, q1, p2, q2, kLinePointLengthSquared, true);
  lua_pushnumber(state, points.m_s);
  lua_pushnumber(state, points.m_t);
  paLuaStack<paVec3>::Push(state, points.m_c1);
  paLuaStack<paVec3>::Push(state, points.m_c2);
  return 4;
}

void RegisterGeometricTests(lua_State* state) {
  Namespace(state)
      .Function("lineSegmentVsLineSegment", LineSegmentVsLineSegment)
      .Function("lineSegmentVsCircle", LineSegmentVsCircle)
      .Function("lineSegmentVsCapsule", LineSegmentVsCapsule)
      .Function("lineSegmentVsRectangle", LineSegmentVsRectangle)
      .Function("rectangleVsCircle", RectangleVsCircle)
      .Function<&LineSegmentClosestPoint>("lineSegmentClosestPoint")
      .Function<&paLineSegmentDistanceToPoint>("lineSegmentDistanceToPoint")
      .Function<&RectangleClosestPoint>("rectangleClosestPoint")
      .Function("rayVsRayIntercept", RayVsRayIntercept)
      .Function<&paPointInCircle>("pointInCircle")
      .Function<&paCircleOutlinesMeet>("circleVsCircleCollision")
      .Function<&paSweptCircleVsCircle>("sweptCircleVsCircleCollision")
      .Function<&paSweptCirclesOverlap>("sweptCircleVsSweptCircleOverlap")
      .Function("calculateBarycentricCoordinates", CalculateBarycentricCoordinates)
      .Function("getBarycentricCoordinates3", GetBarycentricCoordinates3)
      .Function("lineSegmentVsTriangleIntercept", LineSegmentVsTriangleIntercept)
      .Function("lineSegmentVsPlaneIntercept", LineSegmentVsPlaneIntercept)
      .Function("rayVsPlaneIntercept", RayVsPlaneIntercept)
      .Function("lineSegmentCrossesPlane", LineSegmentCrossesPlane)
      .Function<&paRayClosestPoint>("rayClosestPoint")
      .Function("closestPointLineSegments", ClosestPointLineSegments)
      .Function("lineSegmentVsEllipse", LineSegmentVsEllipse)
      .Function("rayVsConeIntercept", RayVsConeIntercept);
}

}  // namespace paLua
