#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"
#include "engine/core/containers/vector.h"

// A convex polygon on the ground plane, given by its corners in order (either
// winding; the last corner joins the first). Nothing checks convexity. Each
// edge keeps the parameter step that stands for 0.001 units along it, so the
// crossing tests reach that far past its ends and corners are not missed
// between two edges.
class CConvex2D {
 public:
  // Takes a copy of the corners: a closing corner equal to the first is
  // dropped, and runs of equal neighbours are merged. No corners leaves the
  // polygon empty.
  void Initialise(const paVec2* points, int32_t count);

  // Inside or on the outline; an empty polygon contains every point.
  bool ContainsPoint(const paVec2& p) const;

  // Up to two points where the segment start→end crosses the outline, in
  // edge order, a crossing near a corner counted once. Returns the count.
  int32_t GetLineSegmentIntersections(paVec2 out[2], const paVec2& start, const paVec2& end) const;

  // The crossings of the line through `point` along `direction`, searched
  // 400 direction lengths either way.
  int32_t GetChord(paVec2 out[2], const paVec2& point, const paVec2& direction) const;

  // The outline point nearest to p; ties go to the earlier edge. An empty
  // polygon answers (0, 0).
  paVec2& ClosestPointToPoint(paVec2& out, const paVec2& p) const;

  const paVector<paVec2>& GetPoints() const { return m_points; }
  const paVec2& GetBoundsMin() const { return m_boundsMin; }
  const paVec2& GetBoundsMax() const { return m_boundsMax; }

 private:
  paVector<paVec2> m_points;
  paVector<float> m_edgeTolerances;
  paVec2 m_boundsMin;
  paVec2 m_boundsMax;
};
