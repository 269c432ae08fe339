#include "engine/luabind/math/lua_geometric_tests.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/geometric_tests_2d.h"
#include "engine/core/math/geometry/geometric_tests_3d.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/geometry/segment2d.h"
#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_shapes.h"

namespace {

constexpr float kSweepEpsilon = 1e-5f;
constexpr paVec3 kUpFallback = {0.0f, 1.0f, 0.0f, 0.0f};

float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

int PushPoints2(lua_State* state, const paVec2* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) paLua::PushVec2(state, points[i]);
  return count;
}

int PushBool(lua_State* state, bool value) {
  lua_pushboolean(state, value);
  return 1;
}

int LineSegmentVsLineSegment(lua_State* state) {
  const paVec2 a1 = paLua::CheckVec2(state, 1);
  const paVec2 a2 = paLua::CheckVec2(state, 2);
  const paVec2 b1 = paLua::CheckVec2(state, 3);
  const paVec2 b2 = paLua::CheckVec2(state, 4);
  paVec2 point;
  return PushPoints2(state, &point, paSegment2D::Intersect(a1, a2, b1, b2, point, 0.0f));
}

int LineSegmentVsCircle(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  const paVec2 centre = paLua::CheckVec2(state, 3);
  const float radius = CheckFloat(state, 4);
  paVec2 points[2];
  return PushPoints2(state, points, paLineSegmentVsCircle(s, e, centre, radius, points));
}

int LineSegmentVsEllipse(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  CEllipse ellipse;
  ellipse = paLua::CheckEllipse(state, 3);
  paVec2 points[2];
  return PushPoints2(state, points, paLineSegmentVsEllipse(s, e, ellipse, points));
}

int LineSegmentVsCapsule(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  const paVec2 end1 = paLua::CheckVec2(state, 3);
  const paVec2 end2 = paLua::CheckVec2(state, 4);
  const float radius = CheckFloat(state, 5);
  paVec2 points[2];
  return PushPoints2(state, points, paLineSegmentVsCapsule(s, e, end1, end2, radius, points));
}

int LineSegmentVsRectangle(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  const CRectangle rect = paLua::CheckRectangle(state, 3);
  paVec2 points[2];
  return PushPoints2(state, points, paSegmentVsRect2D(s, e, rect, points));
}

// Every edge's crossings in edge order, not merged: a crossing exactly at a
// corner is the start or end of both its edges and so found by neither.
int RectangleVsCircle(lua_State* state) {
  const CRectangle rect = paLua::CheckRectangle(state, 1);
  const paVec2 centre = paLua::CheckVec2(state, 2);
  const float radius = CheckFloat(state, 3);
  const paVec2 corners[4] = {rect.m_min, {rect.m_max.x, rect.m_min.y}, rect.m_max, {rect.m_min.x, rect.m_max.y}};
  paVec2 points[8];
  int32_t count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    count += paLineSegmentVsCircle(corners[i], corners[(i + 1) & 3], centre, radius, points + count);
  }
  return PushPoints2(state, points, count);
}

int LineSegmentClosestPoint(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  const paVec2 p = paLua::CheckVec2(state, 3);
  paVec2 out;
  paLua::PushVec2(state, paSegment2D::ClosestPoint(out, s, e, p));
  return 1;
}

int LineSegmentDistanceToPoint(lua_State* state) {
  const paVec2 s = paLua::CheckVec2(state, 1);
  const paVec2 e = paLua::CheckVec2(state, 2);
  const paVec2 p = paLua::CheckVec2(state, 3);
  lua_pushnumber(state, paLineSegmentDistanceToPoint(s, e, p));
  return 1;
}

int RectangleClosestPoint(lua_State* state) {
  const CRectangle rect = paLua::CheckRectangle(state, 1);
  const paVec2 p = paLua::CheckVec2(state, 2);
  paVec2 out;
  paLua::PushVec2(state, paRectangleClosestPoint(out, rect, p));
  return 1;
}

// The crossing of the two lines, behind either origin too.
int RayVsRayIntercept(lua_State* state) {
  const paVec2 p1 = paLua::CheckVec2(state, 1);
  const paVec2 d1 = paLua::CheckVec2(state, 2);
  const paVec2 p2 = paLua::CheckVec2(state, 3);
  const paVec2 d2 = paLua::CheckVec2(state, 4);
  const float k = d1.x * d2.y - d2.x * d1.y;
  if (std::fabs(k) < kMathEpsilon) return 0;
  const float t = ((p1.y - p2.y) * d2.x - (p1.x - p2.x) * d2.y) / k;
  paLua::PushVec2(state, p1 + d1 * t);
  return 1;
}

// Box tests first; the square root is never needed.
int PointInCircle(lua_State* state) {
  const paVec2 p = paLua::CheckVec2(state, 1);
  const paVec2 centre = paLua::CheckVec2(state, 2);
  const float r = CheckFloat(state, 3);
  const float dx = std::fabs(p.x - centre.x);
  const float dy = std::fabs(p.y - centre.y);
  if (r < dx || r < dy) return PushBool(state, false);
  if (dx + dy <= r) return PushBool(state, true);
  return PushBool(state, r * r >= dx * dx + dy * dy);
}

// Whether the outlines meet: a circle wholly inside the other does not.
int CircleVsCircleCollision(lua_State* state) {
  const paVec2 c1 = paLua::CheckVec2(state, 1);
  const float r1 = CheckFloat(state, 2);
  const paVec2 c2 = paLua::CheckVec2(state, 3);
  const float r2 = CheckFloat(state, 4);
  const float d = (c1 - c2).LengthSquared();
  const float k = d + r1 * r1 - r2 * r2;
  return PushBool(state, 4.0f * d * (r1 * r1) - k * k >= 0.0f);
}

int SweptCircleVsCircleCollision(lua_State* state) {
  const paVec2 a1 = paLua::CheckVec2(state, 1);
  const paVec2 a2 = paLua::CheckVec2(state, 2);
  const float ra = CheckFloat(state, 3);
  const paVec2 c = paLua::CheckVec2(state, 4);
  const float rc = CheckFloat(state, 5);
  const paVec2 sweep = a2 - a1;
  const float lengthSquared = sweep.LengthSquared();
  float t = lengthSquared > kSweepEpsilon ? (c - a1).Dot(sweep) / lengthSquared : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const float distance = (c - (a1 + sweep * t)).Length();
  if (distance > ra + rc) {
    lua_pushnil(state);
  } else {
    lua_pushnumber(state, distance);
  }
  return 1;
}

int SweptCircleVsSweptCircleOverlap(lua_State* state) {
  const paVec2 a1 = paLua::CheckVec2(state, 1);
  const paVec2 a2 = paLua::CheckVec2(state, 2);
  const float ra = CheckFloat(state, 3);
  const paVec2 b1 = paLua::CheckVec2(state, 4);
  const paVec2 b2 = paLua::CheckVec2(state, 5);
  const float rb = CheckFloat(state, 6);
  float s;
  float t;
  paVec2 c1;
  paVec2 c2;
  paClosestPointLineSegments(a1, a2, b1, b2, s, t, c1, c2);
  return PushBool(state, ra + rb >= (c1 - c2).Length());
}

int CalculateBarycentricCoordinates(lua_State* state) {
  const paVec2 a = paLua::CheckVec2(state, 1);
  const paVec2 b = paLua::CheckVec2(state, 2);
  const paVec2 c = paLua::CheckVec2(state, 3);
  const paVec2 p = paLua::CheckVec2(state, 4);
  const paVec2 ab = b - a;
  const paVec2 ac = c - a;
  const paVec2 ap = p - a;
  const float kbb = ab.Dot(ab);
  const float kcc = ac.Dot(ac);
  const float kbc = ab.Dot(ac);
  const float kpb = ap.Dot(ab);
  const float kpc = ap.Dot(ac);
  const float den = kcc * kbb - kbc * kbc;
  float v = 0.33333334f;
  float w = 0.33333334f;
  if (std::fabs(den) > kMathEpsilon) {
    v = (kpb * kcc - kpc * kbc) / den;
    w = (kpc * kbb - kpb * kbc) / den;
  }
  lua_pushnumber(state, 1.0f - v - w);
  lua_pushnumber(state, v);
  lua_pushnumber(state, w);
  return 3;
}

// Weights from unsigned areas: outside the triangle wb and wc stay positive
// and only wa can go negative.
int GetBarycentricCoordinates3(lua_State* state) {
  const paVec3 a = paLua::CheckVec3(state, 1);
  const paVec3 b = paLua::CheckVec3(state, 2);
  const paVec3 c = paLua::CheckVec3(state, 3);
  const paVec3 p = paLua::CheckVec3(state, 4);
  const paVec3 ab = b - a;
  const paVec3 ac = c - a;
  const paVec3 ap = p - a;
  const float r = 1.0f / ab.Cross(ac).Length();
  const float wb = ac.Cross(ap).Length() * r;
  const float wc = ab.Cross(ap).Length() * r;
  const float wa = 1.0f - wb - wc;
  const bool inside = ac.Cross(ab).Dot(ac.Cross(ap)) >= 0.0f && ab.Cross(ac).Dot(ab.Cross(ap)) >= 0.0f &&
                      !(wb + wc > 1.0f);
  lua_pushboolean(state, inside);
  lua_pushnumber(state, wa);
  lua_pushnumber(state, wb);
  lua_pushnumber(state, wc);
  return 4;
}

int LineSegmentVsTriangleIntercept(lua_State* state) {
  const paVec3 s = paLua::CheckVec3(state, 1);
  const paVec3 e = paLua::CheckVec3(state, 2);
  const paVec3 t0 = paLua::CheckVec3(state, 3);
  const paVec3 t1 = paLua::CheckVec3(state, 4);
  const paVec3 t2 = paLua::CheckVec3(state, 5);
  paVec3 hit;
  if (!paSegmentVsTriangle(s, e, t0, t1, t2, hit)) return 0;
  paLua::PushVec3(state, hit);
  return 1;
}

int LineSegmentVsPlaneIntercept(lua_State* state) {
  const paVec3 s = paLua::CheckVec3(state, 1);
  const paVec3 d = paLua::CheckVec3(state, 2);
  const float maxLength = CheckFloat(state, 3);
  const paVec3 q = paLua::CheckVec3(state, 4);
  const paVec3 n = paLua::CheckVec3(state, 5);
  paVec3 hit;
  if (!paRayVsPlane(s, d, maxLength, q, n, hit)) return 0;
  paLua::PushVec3(state, hit);
  return 1;
}

int RayVsPlaneIntercept(lua_State* state) {
  const paVec3 o = paLua::CheckVec3(state, 1);
  const paVec3 d = paLua::CheckVec3(state, 2);
  const paVec3 q = paLua::CheckVec3(state, 3);
  const paVec3 n = paLua::CheckVec3(state, 4);
  paVec3 hit;
  if (paRayVsPlaneFront(o, d, q, n, hit) == 0) return 0;
  paLua::PushVec3(state, hit);
  return 1;
}

// Answers the crossing point also when the segment stops short of it.
int LineSegmentCrossesPlane(lua_State* state) {
  const paVec3 a = paLua::CheckVec3(state, 1);
  const paVec3 b = paLua::CheckVec3(state, 2);
  const paVec3 q = paLua::CheckVec3(state, 3);
  const paVec3 n = paLua::CheckVec3(state, 4);
  paVec3 normal;
  paVec3SafeNormalise(normal, n, kUpFallback);
  const paVec3 dir = (b - a) / (b - a).Length();
  paVec3 unitDir;
  paVec3SafeNormalise(unitDir, dir, kUpFallback);
  const float g = normal.Dot(unitDir);
  bool crosses = false;
  paVec3 point;
  if (g < 0.0f) {
    const float m = normal.Dot(a) - normal.Dot(q);
    if (m >= 0.0f) {
      point = a - dir * (m / g);
      crosses = (b - a).Length() > (a - point).Length();
    }
  }
  lua_pushboolean(state, crosses);
  paLua::PushVec3(state, point);
  return 2;
}

int RayVsConeIntercept(lua_State* state) {
  const paVec3 o = paLua::CheckVec3(state, 1);
  const paVec3 d = paLua::CheckVec3(state, 2);
  paCone cone;
  cone = paLua::CheckCone(state, 3);
  paVec3 points[2];
  const int32_t count = paRayVsCone(o, d, cone, points);
  for (int32_t i = 0; i < count; ++i) paLua::PushVec3(state, points[i]);
  return count;
}

int RayClosestPoint(lua_State* state) {
  const paVec3 o = paLua::CheckVec3(state, 1);
  const paVec3 d = paLua::CheckVec3(state, 2);
  const paVec3 p = paLua::CheckVec3(state, 3);
  paLua::PushVec3(state, o + d * (d.Dot(p) - d.Dot(o)));
  return 1;
}

struct ClosestPoints {
  float s = 0.0f;
  float t = 0.0f;
  paVec3 c1;
  paVec3 c2;
};

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// The closest points of the segments p1→q1 and p2→q2. A squared length is
// degenerate at or below `epsilon`, or only below it when `inclusive`.
ClosestPoints FindClosestPoints(const paVec3& p1, const paVec3& q1, const paVec3& p2, const paVec3& q2,
                                float epsilon, bool inclusive) {
  const auto degenerate = [&](float lengthSquared) {
    return inclusive ? lengthSquared < epsilon : lengthSquared <= epsilon;
  };
  const paVec3 d1 = q1 - p1;
  const paVec3 d2 = q2 - p2;
  const paVec3 r = p1 - p2;
  const float a = d1.Dot(d1);
  const float e = d2.Dot(d2);
  const float f = d2.Dot(r);
  ClosestPoints out;
  if (degenerate(a) && degenerate(e)) {
    out.c1 = p1;
    out.c2 = p2;
    return out;
  }
  if (degenerate(a)) {
    out.t = Clamp01(f / e);
  } else {
    const float c = d1.Dot(r);
    const float s0 = Clamp01(-c / a);
    if (degenerate(e)) {
      out.s = s0;
    } else {
      const float b = d1.Dot(d2);
      const float den = a * e - b * b;
      out.s = den != 0.0f ? Clamp01((b * f - c * e) / den) : 0.0f;
      out.t = (b * out.s + f) / e;
      if (out.t < 0.0f) {
        out.t = 0.0f;
        out.s = s0;
      } else if (out.t > 1.0f) {
        out.t = 1.0f;
        out.s = Clamp01((b - c) / a);
      }
    }
  }
  out.c1 = p1 + d1 * out.s;
  out.c2 = p2 + d2 * out.t;
  return out;
}

int ClosestPointLineSegments(lua_State* state) {
  const paVec3 p1 = paLua::CheckVec3(state, 1);
  const paVec3 q1 = paLua::CheckVec3(state, 2);
  const paVec3 p2 = paLua::CheckVec3(state, 3);
  const paVec3 q2 = paLua::CheckVec3(state, 4);
  const ClosestPoints points = FindClosestPoints(p1, q1, p2, q2, kMathEpsilon, false);
  paLua::PushVec3(state, points.c1);
  paLua::PushVec3(state, points.c2);
  return 2;
}

paLuaBinder s_geometricTestsBinder(&paLua::RegisterGeometricTests);

}  // namespace

namespace paLuaGeometry {

int ClosestPointsBetweenLines(lua_State* state) {
  const paVec3 p1 = paLua::CheckVec3(state, 1);
  const paVec3 q1 = paLua::CheckVec3(state, 2);
  const paVec3 p2 = paLua::CheckVec3(state, 3);
  const paVec3 q2 = paLua::CheckVec3(state, 4);
  const ClosestPoints points = FindClosestPoints(p1, q1, p2, q2, kSweepEpsilon, true);
  lua_pushnumber(state, points.s);
  lua_pushnumber(state, points.t);
  paLua::PushVec3(state, points.c1);
  paLua::PushVec3(state, points.c2);
  return 4;
}

// Inside or on the ellipse with foci f1 and f2 whose outline passes k
// beyond each focus along the major axis.
int EllipseContains(lua_State* state) {
  const paVec2 p = paLua::CheckVec2(state, 1);
  const paVec2 f1 = paLua::CheckVec2(state, 2);
  const paVec2 f2 = paLua::CheckVec2(state, 3);
  const float k = CheckFloat(state, 4);
  return PushBool(state, (f1 - f2).Length() + 2.0f * k >= (p - f1).Length() + (p - f2).Length());
}

// Both ends included; the height p.y is ignored.
int IsWithinBounds(lua_State* state) {
  const paVec3 p = paLua::CheckVec3(state, 1);
  const paVec2 size = paLua::CheckVec2(state, 2);
  const paVec2 centre = paLua::CheckVec2(state, 3);
  const float x0 = centre.x - 0.5f * size.x;
  const float z0 = centre.y - 0.5f * size.y;
  return PushBool(state, x0 <= p.x && p.x <= x0 + size.x && z0 <= p.z && p.z <= z0 + size.y);
}

}  // namespace paLuaGeometry

namespace paLua {

void RegisterGeometricTests(lua_State* state) {
  using paLuaMath::SetFunction;
  SetFunction(state, "lineSegmentVsLineSegment", LineSegmentVsLineSegment);
  SetFunction(state, "lineSegmentVsCircle", LineSegmentVsCircle);
  SetFunction(state, "lineSegmentVsCapsule", LineSegmentVsCapsule);
  SetFunction(state, "lineSegmentVsRectangle", LineSegmentVsRectangle);
  SetFunction(state, "rectangleVsCircle", RectangleVsCircle);
  SetFunction(state, "lineSegmentClosestPoint", LineSegmentClosestPoint);
  SetFunction(state, "lineSegmentDistanceToPoint", LineSegmentDistanceToPoint);
  SetFunction(state, "rectangleClosestPoint", RectangleClosestPoint);
  SetFunction(state, "rayVsRayIntercept", RayVsRayIntercept);
  SetFunction(state, "pointInCircle", PointInCircle);
  SetFunction(state, "circleVsCircleCollision", CircleVsCircleCollision);
  SetFunction(state, "sweptCircleVsCircleCollision", SweptCircleVsCircleCollision);
  SetFunction(state, "sweptCircleVsSweptCircleOverlap", SweptCircleVsSweptCircleOverlap);
  SetFunction(state, "calculateBarycentricCoordinates", CalculateBarycentricCoordinates);
  SetFunction(state, "getBarycentricCoordinates3", GetBarycentricCoordinates3);
  SetFunction(state, "lineSegmentVsTriangleIntercept", LineSegmentVsTriangleIntercept);
  SetFunction(state, "lineSegmentVsPlaneIntercept", LineSegmentVsPlaneIntercept);
  SetFunction(state, "rayVsPlaneIntercept", RayVsPlaneIntercept);
  SetFunction(state, "lineSegmentCrossesPlane", LineSegmentCrossesPlane);
  SetFunction(state, "rayClosestPoint", RayClosestPoint);
  SetFunction(state, "closestPointLineSegments", ClosestPointLineSegments);
  SetFunction(state, "lineSegmentVsEllipse", LineSegmentVsEllipse);
  SetFunction(state, "rayVsConeIntercept", RayVsConeIntercept);
}

}  // namespace paLua
