#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"

// Segment arithmetic on the ground plane shared by the two-dimensional tests,
// the convex polygons and stroke selection.
struct paSegment2D {
  // The parameter of the point of the segment s→e nearest to p:
  // ((p − s)·(e − s)) / |e − s|² clamped to [0, 1]; 0 for a segment shorter
  // than the geometric epsilon squared.
  static float ClosestParam(const paVec2& s, const paVec2& e, const paVec2& p);

  // s + (e − s)·ClosestParam(s, e, p).
  static paVec2& ClosestPoint(paVec2& out, const paVec2& s, const paVec2& e, const paVec2& p);

  // Where segment A (a0→a1) crosses segment B (b0→b1): 1 with the point, or
  // 0. Parallel segments never cross. B's parameter must lie strictly inside
  // (0, 1) while A's may reach `tolerance` beyond either end (the point is
  // then clamped onto A), so callers choose which segment's ends count.
  static int32_t Intersect(const paVec2& a0, const paVec2& a1, const paVec2& b0, const paVec2& b1, paVec2& out,
                           float tolerance);
};
