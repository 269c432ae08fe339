#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"

// The Delaunay triangulation of a small point set, in the three forms the
// blend spaces read: counter-clockwise triangles of point numbers, the
// triangle across the edge opposite each corner (-1 on the hull), and every
// edge once. Triangles are listed by their smallest corner first and in
// increasing order, and the edges in the order the triangles first meet them,
// so the same points always give the same tables.
struct paDelaunayMesh {
  static constexpr int32_t kMaxTriangles = 128;
  static constexpr int32_t kMaxEdges = 256;

  int32_t m_triangleCount = 0;
  int32_t m_edgeCount = 0;
  int16_t m_triangles[kMaxTriangles][3];
  int16_t m_neighbours[kMaxTriangles][3];
  int16_t m_edges[kMaxEdges][2];
};

// Triangulates points 0 to count − 1 (at most 32767). A point equal to an
// earlier one, or with a coordinate that is not finite, is left out; fewer
// than three distinct points, or points on one line, give no triangles and
// no edges. False, with `out` not to be read, when the triangulation needs
// more triangles or edges than the mesh holds.
bool paTriangulateDelaunay(paDelaunayMesh& out, const paVec2* points, int32_t count);
