#include "engine/core/math/geometry/triangulation2d.h"

#include <cmath>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/scalar.h"

namespace {

constexpr float kNoDistance = 3.4028235e38f;
// The empty bounding box: every point widens it.
constexpr float kEmptyMin = 3.4028235e38f;
constexpr float kEmptyMax = -3.4028235e38f;
// Edges whose vertical (or horizontal) miss lies within this of the best
// count as equally good, and the other axis decides.
constexpr double kAxisTieTolerance = 1e-6;

// Where an axis projection meets one hull edge: how far it misses along the
// kept axis and how far it moves along the other.
struct AxisMiss {
  float m_kept;
  float m_moved;
};

}  // namespace

paTriangulation2D::paTriangulation2D()
    : m_points(),
      m_realMinX(0.0f),
      m_realMaxX(0.0f),
      m_realMinY(0.0f),
      m_realMaxY(0.0f),
      m_realCount(0),
      m_pointCount(0),
      m_triangleCount(0),
      m_triangles(),
      m_neighbours(),
      m_vertexTriangleCount(),
      m_vertexTriangles(),
      m_hullEdgeCount(0),
      m_hullAndInnerEdgeCount(0),
      m_edgeCount(0),
      m_edges(),
      m_hullEdgeTriangle(),
      m_hullEdgeNormal(),
      m_inputMinX(0.0f),
      m_inputMaxX(0.0f),
      m_inputMinY(0.0f),
      m_inputMaxY(0.0f) {
  paBoundsAccumulator::Reset(*this);
}

int32_t paTriangulation2D::AddPoint(float x, float y) {
  if (m_pointCount >= kMaxPoints) paFatalStop();
  m_inputMinX = std::fmin(m_inputMinX, x);
  m_inputMaxX = std::fmax(m_inputMaxX, x);
  m_inputMinY = std::fmin(m_inputMinY, y);
  m_inputMaxY = std::fmax(m_inputMaxY, y);
  m_points[m_pointCount] = {x, y};
  return m_pointCount++;
}

int32_t paTriangulation2D::FindTriangle(const paVec2& p) const {
  if (!(p.x >= m_realMinX && p.x <= m_realMaxX && p.y >= m_realMinY && p.y <= m_realMaxY)) return -1;
  if (m_triangleCount <= 0) return -1;
  int32_t t = 0;
  for (int32_t i = 0; i < 3;) {
    const paVec2& a = m_points[m_triangles[t][i]];
    const paVec2& b = m_points[m_triangles[t][(i + 1) % 3]];
    if ((a.y - p.y) * (b.x - p.x) > (b.y - p.y) * (a.x - p.x)) {
      // p lies strictly right of a→b, beyond this edge: cross it.
      t = m_neighbours[t][(i + 2) % 3];
      if (t < 0) return -1;
      i = 0;
    } else {
      ++i;
    }
  }
  return t;
}

int32_t paTriangulation2D::ProjectToHull(paVec2& p, EDelaunayBlendProjection mode) const {
  int32_t winner = -1;
  paVec2 best;
  float bestDistance = kNoDistance;
  AxisMiss bestMiss = {kNoDistance, kNoDistance};
  // Along x keeps y: the edge parameter comes from the y coordinate.
  const bool alongX = mode == EDelaunayBlendProjection::AlongXAxis;
  for (int32_t i = 0; i < m_hullEdgeCount; ++i) {
    const paVec2& a = m_points[m_edges[i][0]];
    const paVec2 d = m_points[m_edges[i][1]] - a;
    const float closest = (p - a).Dot(d) / d.Dot(d);
    if (mode == EDelaunayBlendProjection::ClosestDistance) {
      const paVec2 q = a + d * paClamp01(closest);
      const float distance = (q - p).LengthSquared();
      if (distance < bestDistance) {
        bestDistance = distance;
        best = q;
        winner = i;
      }
      continue;
    }
    const float dKept = alongX ? d.y : d.x;
    const float pKept = alongX ? p.y - a.y : p.x - a.x;
    const float t = std::fabs(dKept) > kMathEpsilon ? pKept / dKept : closest;
    const paVec2 q = a + d * paClamp01(t);
    const AxisMiss miss = alongX ? AxisMiss{std::fabs(q.y - p.y), std::fabs(q.x - p.x)}
                                 : AxisMiss{std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
    const double kept = miss.m_kept;
    const double bestKept = bestMiss.m_kept;
    const bool tied = kept < bestKept + kAxisTieTolerance;
    if (tied && (kept < bestKept - kAxisTieTolerance || miss.m_moved < bestMiss.m_moved)) {
      bestMiss = miss;
      best = q;
      winner = i;
    }
  }
  if (winner < 0) return -1;
  p = best;
  return m_hullEdgeTriangle[winner];
}

void paTriangulation2D::ComputeWeights(int32_t triangle, const paVec2& p, paBarycentric2D& out) const {
  const int16_t* corners = m_triangles[triangle];
  const paVec2& a = m_points[corners[0]];
  const paVec2 e0 = m_points[corners[2]] - a;
  const paVec2 e1 = m_points[corners[1]] - a;
  const float f = e0.Dot(e0);
  const float h = e1.Dot(e1);
  const float l = e0.Dot(e1);
  const float m = f * h - l * l;
  for (int32_t i = 0; i < 3; ++i) out.m_vertices[i] = corners[i];
  if (std::fabs(m) > kMathEpsilon) {
    const paVec2 w = p - a;
    const float g = w.Dot(e1);
    const float e = w.Dot(e0);
    out.m_weights[1] = (g * f - e * l) / m;
    out.m_weights[2] = (e * h - g * l) / m;
    out.m_weights[0] = 1.0f - out.m_weights[1] - out.m_weights[2];
  } else {
    // A flat triangle has no barycentric coordinates: share equally.
    for (float& weight : out.m_weights) weight = 0.33333334f;
  }
}

int32_t paTriangulation2D::Locate(paVec2& p, EDelaunayBlendProjection mode, int32_t realLimit,
                                  paBarycentric2D& out) const {
  int32_t triangle = FindTriangle(p);
  bool usesHelper = false;
  if (triangle >= 0) {
    for (const int16_t corner : m_triangles[triangle]) usesHelper = usesHelper || corner >= realLimit;
  }
  if (triangle < 0 || usesHelper) triangle = ProjectToHull(p, mode);
  if (triangle < 0) return -1;
  ComputeWeights(triangle, p, out);
  return triangle;
}

int32_t paTriangulation2D::FindBarycentric(const paVec2& p, EDelaunayBlendProjection mode, int32_t realLimit,
                                           paBarycentric2D& out) const {
  paVec2 point = p;
  return Locate(point, mode, realLimit, out);
}

void paBoundsAccumulator::Reset(paTriangulation2D& t) {
  for (paVec2& point : t.m_points) point = {0.0f, 0.0f};
  t.m_realMinX = kEmptyMin;
  t.m_realMaxX = kEmptyMax;
  t.m_realMinY = kEmptyMin;
  t.m_realMaxY = kEmptyMax;
  t.m_inputMinX = kEmptyMin;
  t.m_inputMaxX = kEmptyMax;
  t.m_inputMinY = kEmptyMin;
  t.m_inputMaxY = kEmptyMax;
  t.m_pointCount = 0;
  t.m_triangleCount = 0;
  t.m_edgeCount = 0;
  for (paVec2& normal : t.m_hullEdgeNormal) normal = {0.0f, 0.0f};
  for (int16_t& count : t.m_vertexTriangleCount) count = 0;
}
