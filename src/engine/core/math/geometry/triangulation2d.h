#pragma once

#include <cstdint>

#include "engine/core/math/blend_weight.h"
#include "engine/core/math/vec2.h"

struct paDelaunayMesh;

// How a point outside the sampled area is brought back onto its hull: to the
// nearest hull point, or along one axis (keeping the other coordinate where
// the hull allows). The values are seen by scripts.
enum class EDelaunayBlendProjection : int32_t {
  ClosestDistance = 0,
  AlongXAxis = 1,
  AlongYAxis = 2,
};

// The three vertices around a point and their barycentric weights.
struct paBarycentric2D {
  int32_t m_vertices[3];
  float m_weights[3];
};

// A triangulated set of up to 128 sample points in one flat record of fixed
// capacity, for two-dimensional blend spaces: the Delaunay triangles with
// their neighbours, the triangles around each vertex, and the edges sorted
// into hull, inner and other edges, with an outward normal per hull edge.
// Points 0 to realCount − 1 are real samples; later points are helpers that
// shape the triangulation but never count as inside. The tables are laid out
// as the blend spaces store them, hence int16 numbers throughout.
//
// Capacities are checked: a 129th point, or a point set whose triangulation
// needs more than 128 triangles (possible from 67 points) or 256 edges, stops
// the program.
struct paTriangulation2D {
  static constexpr int32_t kMaxPoints = 128;
  static constexpr int32_t kMaxTriangles = 128;
  static constexpr int32_t kMaxEdges = 256;

  // The empty record: zero but for the two empty bounding boxes.
  paTriangulation2D();

  // Appends (x, y) and widens the input bounding box; returns its number.
  int32_t AddPoint(float x, float y);

  // The triangle holding p, found by walking from triangle 0 towards p; -1
  // for a point outside the real bounding box, outside the triangulation, or
  // when there are no triangles. A point on an edge stays in the triangle the
  // walk reached first.
  int32_t FindTriangle(const paVec2& p) const;

  // Moves p onto the hull by `mode` and answers the real triangle owning the
  // chosen hull edge; -1 (p unchanged) when there are no hull edges.
  int32_t ProjectToHull(paVec2& p, EDelaunayBlendProjection mode) const;

  // The triangle of p (projected onto the hull when p lies outside) with the
  // weights of its three vertices set in `weights` and the point used in
  // `out`; -1 when even projection finds no triangle, with nothing written.
  template <typename WeightMap>
  int32_t Interpolate(const paVec2& p, WeightMap& weights, EDelaunayBlendProjection mode, paVec2& out) const;

  // As Interpolate, but a triangle with a vertex numbered realLimit or above
  // also sends the point to the hull; the vertices and weights are returned.
  int32_t FindBarycentric(const paVec2& p, EDelaunayBlendProjection mode, int32_t realLimit,
                          paBarycentric2D& out) const;

  paVec2 m_points[kMaxPoints];
  float m_realMinX;
  float m_realMaxX;
  float m_realMinY;
  float m_realMaxY;
  int16_t m_realCount;
  int16_t m_pointCount;
  int16_t m_triangleCount;
  int16_t m_triangles[kMaxTriangles][3];   // counter-clockwise
  int16_t m_neighbours[kMaxTriangles][3];  // across the edge opposite each corner, or -1
  int16_t m_vertexTriangleCount[kMaxPoints];
  int16_t m_vertexTriangles[kMaxPoints][kMaxTriangles];  // increasing triangle order
  int16_t m_hullEdgeCount;
  int16_t m_hullAndInnerEdgeCount;
  int16_t m_edgeCount;
  int16_t m_edges[kMaxEdges][2];  // hull edges, then inner edges, then the others
  int16_t m_hullEdgeTriangle[kMaxEdges];
  paVec2 m_hullEdgeNormal[kMaxEdges];  // pointing away from the real box's centre
  float m_inputMinX;
  float m_inputMaxX;
  float m_inputMinY;
  float m_inputMaxY;

 private:
  // The triangle for p after any projection (p moved with it) and its
  // weights; -1 when there is none.
  int32_t Locate(paVec2& p, EDelaunayBlendProjection mode, int32_t realLimit, paBarycentric2D& out) const;

  void ComputeWeights(int32_t triangle, const paVec2& p, paBarycentric2D& out) const;
};

// The same record in its blend-space role, with the step that builds it.
struct paDelaunayBlender : paTriangulation2D {
  // Triangulates all stored points (the first realCount of them real) and
  // rebuilds every table but the bounding boxes, which only widen: callers
  // empty the record (paBoundsAccumulator::Reset) before refilling it. A
  // realCount outside 0 to the point count stops the program.
  void Build(int32_t realCount);

 private:
  void AccumulateRealBounds();
  void CopyTriangles(const paDelaunayMesh& mesh);
  void SortEdges(const paDelaunayMesh& mesh);
  // The number of real triangles using both m and n, and the last of them.
  int32_t CountRealTrianglesOfEdge(int32_t m, int32_t n, int32_t& outLast) const;
  bool IsRealTriangle(int32_t triangle) const;
  void AddHullEdge(int32_t m, int32_t n, int32_t triangle);
};

// Empties a triangulation record for refilling: no points (all zero), no
// triangles or edges, no hull normals or per-vertex triangle counts, and both
// bounding boxes in their empty form (minimum +FLT_MAX, maximum −FLT_MAX).
// The other tables keep their contents until the next build rewrites them.
struct paBoundsAccumulator {
  static void Reset(paTriangulation2D& triangulation);
};

static_assert(sizeof(paTriangulation2D) == 39212, "the blend spaces' record size");
static_assert(sizeof(paDelaunayBlender) == sizeof(paTriangulation2D));

template <typename WeightMap>
int32_t paTriangulation2D::Interpolate(const paVec2& p, WeightMap& weights, EDelaunayBlendProjection mode,
                                       paVec2& out) const {
  paVec2 point = p;
  paBarycentric2D barycentric;
  const int32_t triangle = Locate(point, mode, kMaxPoints, barycentric);
  if (triangle < 0) return -1;
  for (int32_t i = 0; i < 3; ++i) paSetBlendWeight(weights, barycentric.m_vertices[i], barycentric.m_weights[i]);
  out = point;
  return triangle;
}
