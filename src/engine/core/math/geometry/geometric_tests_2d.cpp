#include "engine/core/math/geometry/geometric_tests_2d.h"

#include <cmath>

#include "engine/core/math/geometry/circle_crossings.h"
#include "engine/core/math/geometry/segment2d.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/scalar.h"

namespace {

constexpr float kSweepEpsilon = 1e-5f;

// v / |v|, or (0, 0) for a zero vector.
paVec2 DirectionOf(const paVec2& v) {
  const float length = v.GuardedLength();
  return length > 0.0f ? v / length : paVec2{0.0f, 0.0f};
}

// Appends `point` while the two places are not used up.
void Append(paVec2 out[2], int32_t& count, const paVec2& point) {
  if (count < 2) out[count++] = point;
}

// The crossings of one end cap: the circle around `end` counted only on its
// half beyond the end, in the direction `outward`.
void AppendCapCrossings(const paVec2& start, const paVec2& finish, const paVec2& end, const paVec2& outward,
                        float radius, paVec2 out[2], int32_t& count) {
  const paCircleCrossings crossings = paCircleCrossings::Find(start, finish, end, radius);
  for (int32_t i = 0; i < crossings.m_count; ++i) {
    const paVec2 hit = start + crossings.m_direction * crossings.m_distances[i];
    if (DirectionOf(hit - end).Dot(outward) > 0.0f) Append(out, count, hit);
  }
}

}  // namespace

int32_t paLineSegmentVsCircle(const paVec2& start, const paVec2& end, const paVec2& centre, float radius,
                              paVec2 out[2]) {
  const paCircleCrossings crossings = paCircleCrossings::Find(start, end, centre, radius);
  for (int32_t i = 0; i < crossings.m_count; ++i) out[i] = start + crossings.m_direction * crossings.m_distances[i];
  return crossings.m_count;
}

int32_t paLineSegmentVsCapsule(const paVec2& start, const paVec2& end, const paVec2& end1, const paVec2& end2,
                               float radius, paVec2 out[2]) {
  const paVec2 axis = DirectionOf(end1 - end2);
  const paVec2 side = paVec2{axis.y, -axis.x} * radius;
  int32_t count = 0;
  paVec2 hit;
  if (paSegment2D::Intersect(start, end, end1 + side, end2 + side, hit, 0.0f)) Append(out, count, hit);
  if (paSegment2D::Intersect(start, end, end1 - side, end2 - side, hit, 0.0f)) Append(out, count, hit);
  AppendCapCrossings(start, end, end1, axis, radius, out, count);
  AppendCapCrossings(start, end, end2, -axis, radius, out, count);
  return count;
}

int32_t paSegmentVsRect2D(const paVec2& start, const paVec2& end, const CRectangle& rect, paVec2 out[2]) {
  const paVec2 corners[4] = {rect.m_min, {rect.m_max.x, rect.m_min.y}, rect.m_max, {rect.m_min.x, rect.m_max.y}};
  int32_t count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    count += paSegment2D::Intersect(corners[i], corners[(i + 1) & 3], start, end, out[count], 0.0f);
    if (count == 2) {
      // A corner is found on both of its edges: keep it once.
      if (out[0].x != out[1].x || out[0].y != out[1].y) return 2;
      count = 1;
    }
  }
  return count;
}

float paLineSegmentDistanceToPoint(const paVec2& start, const paVec2& end, const paVec2& p) {
  const float t = paSegment2D::ClosestParam(start, end, p);
  return (p - (start + (end - start) * t)).GuardedLength();
}

paVec2& paClosedOutlineClosestPoint(paVec2& out, const paVec2* corners, int32_t count, const paVec2& p) {
  paVec2 best = {0.0f, 0.0f};
  float bestSquared = 3.4028235e38f;
  for (int32_t i = 0; i < count; ++i) {
    const paVec2& a = corners[i];
    const paVec2& b = corners[(i + 1) % count];
    const paVec2 c = a + (b - a) * paSegment2D::ClosestParam(a, b, p);
    const float squared = (p - c).LengthSquared();
    if (squared < bestSquared) {
      best = c;
      bestSquared = squared;
    }
  }
  out = best;
  return out;
}

paVec2& paRectangleClosestPoint(paVec2& out, const CRectangle& rect, const paVec2& p) {
  const paVec2 corners[4] = {rect.m_min, {rect.m_max.x, rect.m_min.y}, rect.m_max, {rect.m_min.x, rect.m_max.y}};
  return paClosedOutlineClosestPoint(out, corners, 4, p);
}

float paClosestPointLineSegments(const paVec2& p1, const paVec2& q1, const paVec2& p2, const paVec2& q2, float& s,
                                 float& t, paVec2& c1, paVec2& c2) {
  const paVec2 d1 = q1 - p1;
  const paVec2 d2 = q2 - p2;
  const paVec2 r = p1 - p2;
  const float a = d1.Dot(d1);
  const float e = d2.Dot(d2);
  const float f = d2.Dot(r);
  if (a <= kMathEpsilon) {
    s = 0.0f;
    if (e <= kMathEpsilon) {
      t = 0.0f;
      c1 = p1;
      c2 = p2;
      return (c1 - c2).LengthSquared();
    }
    t = paClamp01(f / e);
  } else {
    const float c = d1.Dot(r);
    const float b = d1.Dot(d2);
    const float denom = a * e - b * b;
    s = denom != 0.0f ? paClamp01((b * f - c * e) / denom) : 0.0f;
    t = e > kMathEpsilon ? (b * s + f) / e : 0.0f;
    if (t < 0.0f || e <= kMathEpsilon) {
      t = 0.0f;
      s = paClamp01(-c / a);
    } else if (t > 1.0f) {
      t = 1.0f;
      s = paClamp01((b - c) / a);
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).LengthSquared();
}

int32_t paRectangleVsCircle(const CRectangle& rect, const paVec2& centre, float radius, paVec2 out[8]) {
  const paVec2 corners[4] = {rect.m_min, {rect.m_max.x, rect.m_min.y}, rect.m_max, {rect.m_min.x, rect.m_max.y}};
  int32_t count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    count += paLineSegmentVsCircle(corners[i], corners[(i + 1) & 3], centre, radius, out + count);
  }
  return count;
}

std::optional<paVec2> paRayVsRayIntercept(const paVec2& p1, const paVec2& d1, const paVec2& p2, const paVec2& d2) {
  const float k = d1.x * d2.y - d2.x * d1.y;
  if (std::fabs(k) < kMathEpsilon) return std::nullopt;
  const float t = ((p1.y - p2.y) * d2.x - (p1.x - p2.x) * d2.y) / k;
  return p1 + d1 * t;
}

bool paPointInCircle(const paVec2& p, const paVec2& centre, float radius) {
  const float dx = std::fabs(p.x - centre.x);
  const float dy = std::fabs(p.y - centre.y);
  if (radius < dx || radius < dy) return false;
  if (dx + dy <= radius) return true;
  return radius * radius >= dx * dx + dy * dy;
}

bool paCircleOutlinesMeet(const paVec2& c1, float r1, const paVec2& c2, float r2) {
  const float d = (c1 - c2).LengthSquared();
  const float k = d + r1 * r1 - r2 * r2;
  return 4.0f * d * (r1 * r1) - k * k >= 0.0f;
}

std::optional<float> paSweptCircleVsCircle(const paVec2& a1, const paVec2& a2, float ra, const paVec2& c, float rc) {
  const paVec2 sweep = a2 - a1;
  const float lengthSquared = sweep.LengthSquared();
  const float t = paClamp01(lengthSquared > kSweepEpsilon ? (c - a1).Dot(sweep) / lengthSquared : 0.0f);
  const float distance = (c - (a1 + sweep * t)).Length();
  if (distance > ra + rc) return std::nullopt;
  return distance;
}

bool paSweptCirclesOverlap(const paVec2& a1, const paVec2& a2, float ra, const paVec2& b1, const paVec2& b2,
                           float rb) {
  float s;
  float t;
  paVec2 c1;
  paVec2 c2;
  paClosestPointLineSegments(a1, a2, b1, b2, s, t, c1, c2);
  return ra + rb >= (c1 - c2).Length();
}

paBarycentricWeights paBarycentricCoordinates(const paVec2& a, const paVec2& b, const paVec2& c, const paVec2& p) {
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
  return {1.0f - v - w, v, w};
}

bool paFociEllipseContains(const paVec2& p, const paVec2& f1, const paVec2& f2, float k) {
  return (f1 - f2).Length() + 2.0f * k >= (p - f1).Length() + (p - f2).Length();
}

bool paIsWithinBounds(const paVec3& p, const paVec2& size, const paVec2& centre) {
  const float x0 = centre.x - 0.5f * size.x;
  const float z0 = centre.y - 0.5f * size.y;
  return x0 <= p.x && p.x <= x0 + size.x && z0 <= p.z && p.z <= z0 + size.y;
}
