#include <cmath>
#include <initializer_list>

#include "engine/core/fatal_error.h"
#include "engine/core/math/geometry/delaunay_triangulation.h"
#include "engine/core/math/geometry/triangulation2d.h"

namespace {

// Where each edge of the triangulation goes in the edge table.
enum class EdgeKind : uint8_t { Hull, Inner, Other };

}  // namespace

void paDelaunayBlender::Build(int32_t realCount) {
  if (realCount < 0 || realCount > m_pointCount) paFatalStop();
  m_realCount = static_cast<int16_t>(realCount);
  paDelaunayMesh mesh;
  if (!paTriangulateDelaunay(mesh, m_points, m_pointCount)) paFatalStop();
  AccumulateRealBounds();
  CopyTriangles(mesh);
  SortEdges(mesh);
}

void paDelaunayBlender::AccumulateRealBounds() {
  for (int32_t i = 0; i < m_realCount; ++i) {
    m_realMinX = std::fmin(m_realMinX, m_points[i].x);
    m_realMaxX = std::fmax(m_realMaxX, m_points[i].x);
    m_realMinY = std::fmin(m_realMinY, m_points[i].y);
    m_realMaxY = std::fmax(m_realMaxY, m_points[i].y);
  }
}

void paDelaunayBlender::CopyTriangles(const paDelaunayMesh& mesh) {
  m_triangleCount = static_cast<int16_t>(mesh.m_triangleCount);
  // The incidence lists describe this triangulation only, even when the
  // record was built before without being emptied.
  for (int16_t& count : m_vertexTriangleCount) count = 0;
  for (int32_t t = 0; t < mesh.m_triangleCount; ++t) {
    for (int32_t k = 0; k < 3; ++k) {
      m_triangles[t][k] = mesh.m_triangles[t][k];
      m_neighbours[t][k] = mesh.m_neighbours[t][k];
      const int32_t v = mesh.m_triangles[t][k];
      m_vertexTriangles[v][m_vertexTriangleCount[v]++] = static_cast<int16_t>(t);
    }
  }
}

bool paDelaunayBlender::IsRealTriangle(int32_t triangle) const {
  for (const int16_t corner : m_triangles[triangle]) {
    if (corner >= m_realCount) return false;
  }
  return true;
}

int32_t paDelaunayBlender::CountRealTrianglesOfEdge(int32_t m, int32_t n, int32_t& outLast) const {
  int32_t count = 0;
  for (int32_t i = 0; i < m_vertexTriangleCount[m]; ++i) {
    const int32_t t = m_vertexTriangles[m][i];
    const int16_t* corners = m_triangles[t];
    if (!IsRealTriangle(t) || (corners[0] != n && corners[1] != n && corners[2] != n)) continue;
    ++count;
    outLast = t;
  }
  return count;
}

void paDelaunayBlender::AddHullEdge(int32_t m, int32_t n, int32_t triangle) {
  const int32_t i = m_hullEdgeCount++;
  m_edges[i][0] = static_cast<int16_t>(m);
  m_edges[i][1] = static_cast<int16_t>(n);
  m_hullEdgeTriangle[i] = static_cast<int16_t>(triangle);
  const paVec2 along = m_points[n] - m_points[m];
  const paVec2 d = along / std::sqrt(along.LengthSquared());
  const paVec2 centre = {(m_realMinX + m_realMaxX) * 0.5f, (m_realMinY + m_realMaxY) * 0.5f};
  const paVec2 normal = {d.y, -d.x};
  m_hullEdgeNormal[i] = normal.Dot(centre - m_points[n]) > 0.0f ? paVec2{-d.y, d.x} : normal;
}

void paDelaunayBlender::SortEdges(const paDelaunayMesh& mesh) {
  EdgeKind kinds[paDelaunayMesh::kMaxEdges];
  m_hullEdgeCount = 0;
  for (int32_t i = 0; i < mesh.m_edgeCount; ++i) {
    const int32_t m = mesh.m_edges[i][0];
    const int32_t n = mesh.m_edges[i][1];
    kinds[i] = EdgeKind::Other;
    if (m >= m_realCount || n >= m_realCount || m_vertexTriangleCount[m] == 0) continue;
    int32_t owner = -1;
    const int32_t shared = CountRealTrianglesOfEdge(m, n, owner);
    if (shared >= 2) {
      kinds[i] = EdgeKind::Inner;
    } else if (shared == 1) {
      kinds[i] = EdgeKind::Hull;
      AddHullEdge(m, n, owner);
    }
  }
  int32_t next = m_hullEdgeCount;
  for (const EdgeKind kind : {EdgeKind::Inner, EdgeKind::Other}) {
    for (int32_t i = 0; i < mesh.m_edgeCount; ++i) {
      if (kinds[i] != kind) continue;
      m_edges[next][0] = mesh.m_edges[i][0];
      m_edges[next][1] = mesh.m_edges[i][1];
      ++next;
    }
    if (kind == EdgeKind::Inner) m_hullAndInnerEdgeCount = static_cast<int16_t>(next);
  }
  m_edgeCount = static_cast<int16_t>(next);
}
