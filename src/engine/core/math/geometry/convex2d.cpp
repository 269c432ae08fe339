#include "engine/core/math/geometry/convex2d.h"

#include <cmath>

#include "engine/core/math/geometry/geometric_tests_2d.h"
#include "engine/core/math/geometry/segment2d.h"

namespace {

// The length along an edge that its crossing tests reach past its ends.
constexpr float kEdgeReach = 0.001f;
// A point off an edge's line by less than this (as a cross product) lies on it.
constexpr float kOnLine = 1e-4f;
// Crossings nearer than this (squared) to one already found are the same one.
constexpr float kSameCrossingSquared = 0.002f;
// How far a chord searches along its direction, both ways.
constexpr float kChordReach = 400.0f;

bool SamePoint(const paVec2& a, const paVec2& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void CConvex2D::Initialise(const paVec2* points, int32_t count) {
  m_points.Clear();
  m_edgeTolerances.Clear();
  m_boundsMin = {};
  m_boundsMax = {};
  // A closing corner that repeats the first is dropped, then each corner
  // equal to the one before it.
  int32_t kept = count;
  if (kept > 0 && SamePoint(points[kept - 1], points[0])) --kept;
  for (int32_t i = 0; i < kept; ++i) {
    if (i == 0 || !SamePoint(points[i], points[i - 1])) m_points.PushBackOrStop(points[i]);
  }
  if (m_points.IsEmpty()) return;

  // The box is the corners' own: it need not contain the origin.
  m_boundsMin = m_points[0];
  m_boundsMax = m_points[0];
  for (const paVec2& p : m_points) {
    m_boundsMin = {std::fmin(m_boundsMin.x, p.x), std::fmin(m_boundsMin.y, p.y)};
    m_boundsMax = {std::fmax(m_boundsMax.x, p.x), std::fmax(m_boundsMax.y, p.y)};
  }

  const int32_t n = m_points.GetCount();
  for (int32_t i = 0; i < n; ++i) {
    m_edgeTolerances.PushBackOrStop(kEdgeReach / (m_points[i] - m_points[(i + 1) % n]).Length());
  }
}

bool CConvex2D::ContainsPoint(const paVec2& p) const {
  const int32_t n = m_points.GetCount();
  float previous = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const paVec2& a = m_points[i];
    const paVec2& b = m_points[(i + 1) % n];
    const float d = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    if (std::fabs(d) < kOnLine) {
      // On the edge's line: inside exactly when between its ends.
      const float k = (p - a).Dot(b - a);
      return !(k < 0.0f || k > (b - a).LengthSquared());
    }
    // A change of side means outside, whichever way the corners wind.
    if (d * previous < 0.0f) return false;
    previous = d;
  }
  return true;
}

int32_t CConvex2D::GetLineSegmentIntersections(paVec2 out[2], const paVec2& start, const paVec2& end) const {
  const int32_t n = m_points.GetCount();
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    paVec2 hit;
    if (!paSegment2D::Intersect(m_points[i], m_points[(i + 1) % n], start, end, hit, m_edgeTolerances[i])) continue;
    bool known = false;
    for (int32_t j = 0; j < count; ++j) known = known || (hit - out[j]).LengthSquared() < kSameCrossingSquared;
    if (!known && count < 2) out[count++] = hit;
  }
  return count;
}

int32_t CConvex2D::GetChord(paVec2 out[2], const paVec2& point, const paVec2& direction) const {
  const paVec2 reach = direction * kChordReach;
  return GetLineSegmentIntersections(out, point - reach, point + reach);
}

paVec2& CConvex2D::ClosestPointToPoint(paVec2& out, const paVec2& p) const {
  return paClosedOutlineClosestPoint(out, m_points.GetCount() ? &m_points[0] : nullptr, m_points.GetCount(), p);
}
