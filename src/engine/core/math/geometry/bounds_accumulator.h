#pragma once

struct paTriangulation2D;

// Empties a triangulation record for refilling: no points (all zero), no
// triangles or edges, no hull normals or per-vertex triangle counts, and both
// bounding boxes in their empty form (minimum +FLT_MAX, maximum −FLT_MAX).
// The other tables keep their contents until the next build rewrites them.
struct paBoundsAccumulator {
  static void Reset(paTriangulation2D& triangulation);
};
