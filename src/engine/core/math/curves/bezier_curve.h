#pragma once

#include "engine/core/math/curves/bezier_segment.h"
#include "engine/core/math/vec3.h"
#include "engine/core/containers/vector.h"

// A point handed to a curve. How its two members are read depends on where
// it lands (see CBezierCurve::AddPoint).
struct CBezierPoint {
  paVec3 m_first;
  paVec3 m_second;
};

// A chain of cubic Bezier segments evaluated by the fraction of its total
// length. A new curve is empty: no segments and no pending point.
class CBezierCurve {
 public:
  // The first point is only held; the second makes the first segment, reading
  // the two points as (anchor, control) and (control, anchor). Every later
  // point is read as (incoming control, anchor) and its segment starts at the
  // previous anchor, leaving it along `handle` when one is given, else along
  // the mirror of the previous segment's last control point (a smooth joint).
  // The handle is unused for the first segment. Curves are grown by scripts
  // without a bound, so a segment the heap cannot serve is refused: false,
  // the curve unchanged.
  [[nodiscard]] bool AddPoint(const CBezierPoint& point, const paVec3* handle = nullptr);

  // The point at the fraction x of the curve's length; a length boundary falls
  // at the end of the earlier segment. A curve without segments gives zero,
  // and an x past the end gives the last anchor.
  paVec3& Interpolate(paVec3& out, float x) const;

  const paVector<CBezierSegment>& GetSegments() const { return m_segments; }
  bool HasPendingPoint() const { return m_hasPendingPoint; }

 private:
  paVector<CBezierSegment> m_segments;
  paVec3 m_pendingFirst;
  paVec3 m_pendingSecond;
  bool m_hasPendingPoint = false;
};
