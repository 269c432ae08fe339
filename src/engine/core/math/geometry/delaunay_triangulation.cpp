// The only user of the computational-geometry library: its heavy headers stay
// in this one file.
#include "engine/core/math/geometry/delaunay_triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Exact predicates: orientation and in-circle tests are decided exactly for
// the float coordinates, so no input can make the triangulation inconsistent.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<int32_t, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

struct Triangle {
  std::array<int32_t, 3> m_corners;     // point numbers, smallest first, counter-clockwise
  Delaunay::Face_handle m_face;
  int32_t m_rotation = 0;               // corner k is the face's vertex (k + rotation) mod 3
};

bool IsUsable(const paVec2* points, int32_t index) {
  const paVec2& p = points[index];
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  for (int32_t i = 0; i < index; ++i) {
    if (points[i] == p) return false;
  }
  return true;
}

// The finite faces, each turned to start at its smallest point number, in
// increasing order; every face learns its place.
std::vector<Triangle> ListTriangles(Delaunay& delaunay) {
  std::vector<Triangle> triangles;
  for (auto face = delaunay.finite_faces_begin(); face != delaunay.finite_faces_end(); ++face) {
    Triangle triangle;
    triangle.m_face = face;
    const int32_t ids[3] = {face->vertex(0)->info(), face->vertex(1)->info(), face->vertex(2)->info()};
    triangle.m_rotation = static_cast<int32_t>(std::min_element(ids, ids + 3) - ids);
    for (int32_t k = 0; k < 3; ++k) triangle.m_corners[k] = ids[(k + triangle.m_rotation) % 3];
    triangles.push_back(triangle);
  }
  std::sort(triangles.begin(), triangles.end(),
            [](const Triangle& a, const Triangle& b) { return a.m_corners < b.m_corners; });
  for (size_t i = 0; i < triangles.size(); ++i) triangles[i].m_face->info() = static_cast<int32_t>(i);
  return triangles;
}

void WriteTriangles(paDelaunayMesh& out, const Delaunay& delaunay, const std::vector<Triangle>& triangles) {
  out.m_triangleCount = static_cast<int32_t>(triangles.size());
  for (int32_t t = 0; t < out.m_triangleCount; ++t) {
    const Triangle& triangle = triangles[t];
    for (int32_t k = 0; k < 3; ++k) {
      out.m_triangles[t][k] = static_cast<int16_t>(triangle.m_corners[k]);
      const auto across = triangle.m_face->neighbor((k + triangle.m_rotation) % 3);
      out.m_neighbours[t][k] = static_cast<int16_t>(delaunay.is_infinite(across) ? -1 : across->info());
    }
  }
}

// Each edge once, when the walk over the triangles first meets it: the edge
// opposite corner k of triangle t runs from corner k + 1 to corner k + 2.
bool WriteEdges(paDelaunayMesh& out) {
  out.m_edgeCount = 0;
  for (int32_t t = 0; t < out.m_triangleCount; ++t) {
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t across = out.m_neighbours[t][k];
      if (across >= 0 && across < t) continue;
      if (out.m_edgeCount >= paDelaunayMesh::kMaxEdges) return false;
      out.m_edges[out.m_edgeCount][0] = out.m_triangles[t][(k + 1) % 3];
      out.m_edges[out.m_edgeCount][1] = out.m_triangles[t][(k + 2) % 3];
      ++out.m_edgeCount;
    }
  }
  return true;
}

}  // namespace

bool paTriangulateDelaunay(paDelaunayMesh& out, const paVec2* points, int32_t count) {
  out.m_triangleCount = 0;
  out.m_edgeCount = 0;
  // Points go in one by one in their own order, so that the choice among
  // equally good diagonals (points on one circle) is always the same.
  Delaunay delaunay;
  for (int32_t i = 0; i < count; ++i) {
    if (!IsUsable(points, i)) continue;
    const auto vertex = delaunay.insert(Kernel::Point_2(points[i].x, points[i].y));
    vertex->info() = i;
  }
  if (delaunay.dimension() < 2) return true;

  const std::vector<Triangle> triangles = ListTriangles(delaunay);
  if (static_cast<int32_t>(triangles.size()) > paDelaunayMesh::kMaxTriangles) return false;
  WriteTriangles(out, delaunay, triangles);
  return WriteEdges(out);
}
