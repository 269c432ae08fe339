#include "engine/core/math/geometry/geometric_tests_3d.h"

#include <cmath>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/scalar.h"
#include "engine/core/math/vec3.h"

namespace {

constexpr paVec3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};
// How far beyond its one crossing a ray's second cone point is placed.
constexpr float kConeFarDistance = 1000.0f;

// The ray's hit with the front of the plane, shared by both plane tests.
bool FindFrontHit(const paVec3& origin, const paVec3& direction, const paVec3& planePoint, const paVec3& planeNormal,
                  paVec3& outHit) {
  paVec3 n;
  paVec3 d;
  paVec3SafeNormalise(n, planeNormal, kUp);
  paVec3SafeNormalise(d, direction, kUp);
  const float g = n.Dot(d);
  if (g >= 0.0f) return false;
  const float height = n.Dot(origin) - n.Dot(planePoint);
  if (!(height >= 0.0f)) return false;
  outHit = origin - direction * (height / g);
  return true;
}

// Whether the point lies on the axis side of the cone's vertex.
bool OnConeSide(const paVec3& point, const paCone& cone) { return (point - cone.m_vertex).Dot(cone.m_axis) > 0.0f; }

}  // namespace

int32_t paRayVsPlaneFront(const paVec3& origin, const paVec3& direction, const paVec3& planePoint,
                          const paVec3& planeNormal, paVec3& outHit) {
  return FindFrontHit(origin, direction, planePoint, planeNormal, outHit) ? 1 : 0;
}

bool paRayVsPlane(const paVec3& origin, const paVec3& direction, float maxDistance, const paVec3& planePoint,
                  const paVec3& planeNormal, paVec3& outHit) {
  if (!FindFrontHit(origin, direction, planePoint, planeNormal, outHit)) return false;
  return maxDistance > (outHit - origin).Length();
}

bool paSegmentVsTriangle(const paVec3& start, const paVec3& end, const paVec3& k0, const paVec3& k1,
                         const paVec3& k2, paVec3& outHit) {
  const float length = (end - start).Length();
  const paVec3 dir = (end - start) / length;
  const paVec3 e1 = k1 - k0;
  const paVec3 e2 = k2 - k0;
  const paVec3 pv = dir.Cross(e2);
  const float det = e1.Dot(pv);
  if (!(std::fabs(det) >= kMathEpsilon)) return false;
  const paVec3 tv = start - k0;
  const float u = tv.Dot(pv) / det;
  if (!(u >= 0.0f && u <= 1.0f)) return false;
  const paVec3 qv = tv.Cross(e1);
  const float v = dir.Dot(qv) / det;
  if (!(v >= 0.0f && u + v <= 1.0f)) return false;
  const float t = e2.Dot(qv) / det;
  if (!(t > kMathEpsilon) || !(length > t)) return false;
  outHit = start + dir * t;
  return true;
}

int32_t paRayVsCone(const paVec3& origin, const paVec3& direction, const paCone& cone, paVec3 out[2]) {
  const paVec3& axis = cone.m_axis;
  const float k2 = cone.m_cosfAngle * cone.m_cosfAngle;
  const float g = direction.Dot(axis);
  const float h = g * g - k2;
  const paVec3 l = origin - cone.m_vertex;
  const float o = l.Dot(axis);
  const float gp = o * g - l.Dot(direction) * k2;
  const float cp = o * o - l.Dot(l) * k2;
  const paVec3 far = direction * kConeFarDistance;

  if (std::fabs(h) >= kMathEpsilon) {
    const float disc = gp * gp - cp * h;
    if (disc < 0.0f) return 0;
    if (disc > kMathEpsilon) {
      const float root = std::sqrt(disc);
      const float roots[2] = {(-gp - root) / h, (root - gp) / h};
      int32_t count = 0;
      for (const float t : roots) {
        const paVec3 point = origin + direction * t;
        if (t > 0.0f && OnConeSide(point, cone)) out[count++] = point;
      }
      if (count == 0) return 0;
      if (count == 1) out[1] = out[0] + far;
    } else {
      const paVec3 point = origin + direction * (-gp / h);
      if (!OnConeSide(point, cone)) return 0;
      out[0] = point;
      out[1] = point;
    }
  } else if (std::fabs(gp) >= kMathEpsilon) {
    // Parallel to the surface: the line meets the double cone once.
    const paVec3 point = origin + direction * (-cp / (2.0f * gp));
    if (!OnConeSide(point, cone)) return 0;
    out[0] = point;
    out[1] = point + far;
  } else {
    if (!(std::fabs(cp) < kMathEpsilon)) return 0;
    out[0] = origin;
    out[1] = origin + far;
  }
  if (out[1].y < out[0].y) {
    const paVec3 lower = out[1];
    out[1] = out[0];
    out[0] = lower;
  }
  return 2;
}

paPlaneCrossing paLineSegmentCrossesPlane(const paVec3& a, const paVec3& b, const paVec3& planePoint,
                                          const paVec3& planeNormal) {
  paVec3 normal;
  paVec3SafeNormalise(normal, planeNormal, kUp);
  const paVec3 dir = (b - a) / (b - a).Length();
  paVec3 unitDir;
  paVec3SafeNormalise(unitDir, dir, kUp);
  const float g = normal.Dot(unitDir);
  paPlaneCrossing out;
  if (g < 0.0f) {
    const float m = normal.Dot(a) - normal.Dot(planePoint);
    if (m >= 0.0f) {
      out.m_point = a - dir * (m / g);
      out.m_crosses = (b - a).Length() > (a - out.m_point).Length();
    }
  }
  return out;
}

paVec3 paRayClosestPoint(const paVec3& origin, const paVec3& direction, const paVec3& p) {
  return origin + direction * (direction.Dot(p) - direction.Dot(origin));
}

paSegmentClosestPoints paClosestPointsOfSegments(const paVec3& p1, const paVec3& q1, const paVec3& p2,
                                                 const paVec3& q2, float pointLengthSquared, bool strictlyBelow) {
  const auto isPoint = [&](float lengthSquared) {
    return strictlyBelow ? lengthSquared < pointLengthSquared : lengthSquared <= pointLengthSquared;
  };
  const paVec3 d1 = q1 - p1;
  const paVec3 d2 = q2 - p2;
  const paVec3 r = p1 - p2;
  const float a = d1.Dot(d1);
  const float e = d2.Dot(d2);
  const float f = d2.Dot(r);
  paSegmentClosestPoints out;
  if (isPoint(a) && isPoint(e)) {
    out.m_c1 = p1;
    out.m_c2 = p2;
    return out;
  }
  if (isPoint(a)) {
    out.m_t = paClamp01(f / e);
  } else {
    const float c = d1.Dot(r);
    const float s0 = paClamp01(-c / a);
    if (isPoint(e)) {
      out.m_s = s0;
    } else {
      const float b = d1.Dot(d2);
      const float den = a * e - b * b;
      out.m_s = den != 0.0f ? paClamp01((b * f - c * e) / den) : 0.0f;
      out.m_t = (b * out.m_s + f) / e;
      if (out.m_t < 0.0f) {
        out.m_t = 0.0f;
        out.m_s = s0;
      } else if (out.m_t > 1.0f) {
        out.m_t = 1.0f;
        out.m_s = paClamp01((b - c) / a);
      }
    }
  }
  out.m_c1 = p1 + d1 * out.m_s;
  out.m_c2 = p2 + d2 * out.m_t;
  return out;
}

paBarycentric3D paBarycentricCoordinates3D(const paVec3& a, const paVec3& b, const paVec3& c, const paVec3& p) {
  const paVec3 ab = b - a;
  const paVec3 ac = c - a;
  const paVec3 ap = p - a;
  const float r = 1.0f / ab.Cross(ac).Length();
  paBarycentric3D out;
  out.m_b = ac.Cross(ap).Length() * r;
  out.m_c = ab.Cross(ap).Length() * r;
  out.m_a = 1.0f - out.m_b - out.m_c;
  out.m_inside = ac.Cross(ab).Dot(ac.Cross(ap)) >= 0.0f && ab.Cross(ac).Dot(ab.Cross(ap)) >= 0.0f &&
                 !(out.m_b + out.m_c > 1.0f);
  return out;
}
