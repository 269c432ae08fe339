#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_vector.h"
#include "engine/core/math/blend_weight.h"
#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/poly_soup.h"
#include "engine/core/math/vec3.h"

// One edge of a tetrahedral mesh: two vertex numbers.
struct paTetrahedralEdge {
  uint8_t m_a;
  uint8_t m_b;
};

// A volume of sample points split into tetrahedra, so that a point inside is
// a blend of the four corners of its tetrahedron. The owner fills the vertices
// and the outer faces and adds the tetrahedra; every list has a fixed
// capacity inside the mesh. Vertex numbers are 8-bit, hence 256 vertices; the
// faces are bounded by the 128 the segment cast passes on.
class paTetrahedralMesh {
 public:
  static constexpr int32_t kMaxFaces = 128;
  static constexpr int32_t kMaxVertices = 256;
  static constexpr int32_t kMaxEdges = 1024;
  static constexpr int32_t kMaxTetrahedra = 512;

  // The four vertex numbers of a tetrahedron, in the order they were given.
  using Tetrahedron = paFixedVector<uint8_t, 4>;

  // Lists (a, b) unless (a, b) or (b, a) is listed already or the list is
  // full.
  void AddEdge(uint8_t a, uint8_t b);

  // Adds the six edges (a, b), (a, c), (a, d), (b, c), (b, d), (c, d), then the
  // tetrahedron. A full tetrahedron list stops the program.
  void AddTetrahedron(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

  // Strictly inside: a point on a face, or any point of a flat tetrahedron,
  // is outside. A tetrahedron that does not name four stored vertices stops
  // the program, here and below.
  bool ContainsPoint(const Tetrahedron& tetrahedron, const paVec3& p) const;

  // The barycentric weights of p for the four corners, set under their vertex
  // numbers.
  template <typename WeightMap>
  void GetWeights(const Tetrahedron& tetrahedron, const paVec3& p, WeightMap& weights) const;

  // The first tetrahedron containing p gives out = p and its weights there:
  // true. Otherwise the segment from p to the centroid of the tetrahedron
  // whose centroid is nearest is tested against that tetrahedron's faces; the
  // first face crossed gives out = the crossing and the weights there, and
  // the result is false either way. With no tetrahedra nothing is written.
  template <typename WeightMap>
  bool Locate(const paVec3& p, WeightMap& weights, paVec3& out) const;

  // Casts the segment, given in the space that `frame` places the mesh in,
  // against the outer faces, from their front to their back. The hit is in
  // the mesh's own space.
  bool IntersectSegment(const paFrame& frame, const paVec3& start, const paVec3& end, paPolySoupHit& out) const;

  paFixedVector<paPolySoupFace, kMaxFaces> m_faces;
  paFixedVector<paVec3, kMaxVertices> m_vertices;
  paFixedVector<paTetrahedralEdge, kMaxEdges> m_edges;
  paFixedVector<Tetrahedron, kMaxTetrahedra> m_tetrahedra;

 private:
  // Where Locate found its weights: the tetrahedron and the point, or -1.
  struct Location {
    int32_t m_tetrahedron = -1;
    paVec3 m_point;
    bool m_inside = false;
  };

  Location FindLocation(const paVec3& p) const;

  // The corners' determinants: D0 of (a, b, c, d), then D1 to D4 with p in
  // place of a, b, c and d, each on rows (x, y, z, 1).
  void GetDeterminants(const Tetrahedron& tetrahedron, const paVec3& p, float out[5]) const;

  void GetCorners(const Tetrahedron& tetrahedron, paVec3 out[4]) const;
};

template <typename WeightMap>
void paTetrahedralMesh::GetWeights(const Tetrahedron& tetrahedron, const paVec3& p, WeightMap& weights) const {
  float d[5];
  GetDeterminants(tetrahedron, p, d);
  const float scale = 1.0f / d[0];
  for (int32_t i = 0; i < 4; ++i) paSetBlendWeight(weights, tetrahedron[i], d[i + 1] * scale);
}

template <typename WeightMap>
bool paTetrahedralMesh::Locate(const paVec3& p, WeightMap& weights, paVec3& out) const {
  const Location location = FindLocation(p);
  if (location.m_tetrahedron < 0) return false;
  out = location.m_point;
  GetWeights(m_tetrahedra[location.m_tetrahedron], location.m_point, weights);
  return location.m_inside;
}
