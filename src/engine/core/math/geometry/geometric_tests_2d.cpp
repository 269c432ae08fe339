#include "engine/core/math/geometry/geometric_tests_2d.h"

#include <cmath>

#include "engine/core/math/geometry/circle_crossings.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/geometry/segment2d.h"

namespace {

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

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
    t = Clamp01(f / e);
  } else {
    const float c = d1.Dot(r);
    const float b = d1.Dot(d2);
    const float denom = a * e - b * b;
    s = denom != 0.0f ? Clamp01((b * f - c * e) / denom) : 0.0f;
    t = e > kMathEpsilon ? (b * s + f) / e : 0.0f;
    if (t < 0.0f || e <= kMathEpsilon) {
      t = 0.0f;
      s = Clamp01(-c / a);
    } else if (t > 1.0f) {
      t = 1.0f;
      s = Clamp01((b - c) / a);
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).LengthSquared();
}
