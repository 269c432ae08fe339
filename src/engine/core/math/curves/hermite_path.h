#pragma once

#include "engine/core/math/vec2.h"

// A cubic Hermite path between two ground-plane points, with its length
// sampled at seven even parameter steps so that a mover can be placed by the
// distance it has covered.
//
// The end points are stored normalised to their bounding box ((point -
// origin) / scale) while the tangents are stored as given: a unit tangent acts
// with the length of the box, so the path bends more the larger the move.
struct paHermitePath2D {
  static constexpr int kSampleCount = 7;

  paVec2 m_p0;  // start point, normalised
  paVec2 m_t0;  // start tangent
  paVec2 m_p1;  // end point, normalised
  paVec2 m_t1;  // end tangent
  paVec2 m_origin;
  float m_scale = 0.0f;     // the box's larger side; 0 for a degenerate box
  float m_reserved = 0.0f;
  float m_cumulative[kSampleCount] = {};  // world length up to t = 1/7 ... 7/7
  float m_length = 0.0f;

  void Build(const paVec2& start, const paVec2& startTangent, const paVec2& end, const paVec2& endTangent);

  // The world point at t in [0, 1].
  paVec2& Evaluate(paVec2& out, float t) const;

  // The world point at t = 1.
  paVec2 GetEndPoint() const { return m_origin + m_p1 * m_scale; }
};
