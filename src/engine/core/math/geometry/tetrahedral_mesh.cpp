#include "engine/core/math/geometry/tetrahedral_mesh.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/fatal_error.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/geometry/geometric_tests_3d.h"

namespace {

paVec4 Row(const paVec3& p) { return {p.x, p.y, p.z, 1.0f}; }

paVec3 Centroid(const paVec3 corners[4]) { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }

// The faces of a tetrahedron by corner position, in the order they are tried.
constexpr int32_t kFaceCorners[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {3, 0, 1}};

}  // namespace

void paTetrahedralMesh::AddEdge(uint8_t a, uint8_t b) {
  for (const paTetrahedralEdge& edge : m_edges) {
    if ((edge.m_a == a && edge.m_b == b) || (edge.m_a == b && edge.m_b == a)) return;
  }
  // A full edge list keeps the edges it has: the lookups work on the
  // tetrahedra and faces, the edges are only listed.
  if (m_edges.IsFull()) return;
  m_edges.PushBackOrStop({a, b});
}

void paTetrahedralMesh::AddTetrahedron(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  AddEdge(a, b);
  AddEdge(a, c);
  AddEdge(a, d);
  AddEdge(b, c);
  AddEdge(b, d);
  AddEdge(c, d);
  Tetrahedron tetrahedron;
  // Four corners into a fresh list of four.
  for (const uint8_t index : {a, b, c, d}) tetrahedron.PushBackOrStop(index);
  if (!m_tetrahedra.PushBack(tetrahedron)) paFatalStop();
}

void paTetrahedralMesh::GetCorners(const Tetrahedron& tetrahedron, paVec3 out[4]) const {
  if (tetrahedron.GetCount() != 4) paFatalStop();
  for (int32_t i = 0; i < 4; ++i) {
    if (tetrahedron[i] >= m_vertices.GetCount()) paFatalStop();
    out[i] = m_vertices[tetrahedron[i]];
  }
}

void paTetrahedralMesh::GetDeterminants(const Tetrahedron& tetrahedron, const paVec3& p, float out[5]) const {
  paVec3 corners[4];
  GetCorners(tetrahedron, corners);
  paVec4 rows[4] = {Row(corners[0]), Row(corners[1]), Row(corners[2]), Row(corners[3])};
  out[0] = paDeterminant4(rows[0], rows[1], rows[2], rows[3]);
  const paVec4 point = Row(p);
  for (int32_t i = 0; i < 4; ++i) {
    const paVec4 kept = rows[i];
    rows[i] = point;
    out[i + 1] = paDeterminant4(rows[0], rows[1], rows[2], rows[3]);
    rows[i] = kept;
  }
}

bool paTetrahedralMesh::ContainsPoint(const Tetrahedron& tetrahedron, const paVec3& p) const {
  float d[5];
  GetDeterminants(tetrahedron, p, d);
  if (d[0] == 0.0f || std::isnan(d[0])) return false;
  bool allBelow = true;
  bool allAbove = true;
  for (const float value : d) {
    allBelow = allBelow && value < 0.0f;
    allAbove = allAbove && value > 0.0f;
  }
  return allBelow || allAbove;
}

paTetrahedralMesh::Location paTetrahedralMesh::FindLocation(const paVec3& p) const {
  Location location;
  int32_t nearest = -1;
  float nearestSquared = 0.0f;
  paVec3 nearestCentroid;
  for (int32_t i = 0; i < m_tetrahedra.GetCount(); ++i) {
    if (ContainsPoint(m_tetrahedra[i], p)) {
      location = {i, p, true};
      return location;
    }
    paVec3 corners[4];
    GetCorners(m_tetrahedra[i], corners);
    const paVec3 centroid = Centroid(corners);
    const float squared = (centroid - p).LengthSquared();
    if (nearest < 0 || squared < nearestSquared) {
      nearest = i;
      nearestSquared = squared;
      nearestCentroid = centroid;
    }
  }
  if (nearest < 0) return location;
  // Outside the mesh: the weights of the point where the way in towards the
  // nearest tetrahedron's middle crosses its surface.
  paVec3 corners[4];
  GetCorners(m_tetrahedra[nearest], corners);
  for (const auto& face : kFaceCorners) {
    paVec3 hit;
    if (paSegmentVsTriangle(p, nearestCentroid, corners[face[0]], corners[face[1]], corners[face[2]], hit)) {
      location = {nearest, hit, false};
      return location;
    }
  }
  return location;
}

bool paTetrahedralMesh::IntersectSegment(const paFrame& frame, const paVec3& start, const paVec3& end,
                                         paPolySoupHit& out) const {
  paFrame inverse;
  frame.Inverse(inverse);
  paVec3 localStart;
  paVec3 localEnd;
  inverse.TransformPoint(localStart, start);
  inverse.TransformPoint(localEnd, end);
  const paPolySoupFace* faces[kMaxFaces];
  for (int32_t i = 0; i < m_faces.GetCount(); ++i) faces[i] = &m_faces[i];
  return paPolySoup::IntersectSegment(localStart, localEnd, faces, m_faces.GetCount(), m_vertices.GetData(),
                                      m_vertices.GetCount(), &out);
}
