#pragma once

#include "engine/core/math/vec2.h"

// An axis-aligned rectangle on the ground plane, from its lower corner to its
// upper one. Plain value, 16 bytes; zero unless given. Nothing keeps the
// corners in order: each operation takes them as they are.
struct CRectangle {
  paVec2 m_min;
  paVec2 m_max;

  // The middle of the two corners.
  constexpr paVec2 GetCentre() const { return {(m_min.x + m_max.x) * 0.5f, (m_min.y + m_max.y) * 0.5f}; }
  // Strictly inside: the edges themselves are outside.
  constexpr bool ContainsPoint(const paVec2& p) const {
    return m_min.x < p.x && p.x < m_max.x && m_min.y < p.y && p.y < m_max.y;
  }
  // Whether the two overlap; touching edges overlap.
  bool Overlaps(const CRectangle& b) const;
  // p clamped into the rectangle; whichever corner holds the smaller
  // coordinate bounds from below.
  paVec2 ClampPoint(const paVec2& p) const;

  // In place. Every edge moves outwards by n, or by v's x and y.
  void GrowBy(float n);
  void GrowByXY(const paVec2& v);
  // Every edge moves inwards by v (outwards for a negative v) about the
  // centre.
  void GrowFromCentre(const paVec2& v);
  // The half extents scaled by sx and sy about the centre.
  void ScaleAboutCentre(float sx, float sy);
  void Translate(const paVec2& v);
};

static_assert(sizeof(CRectangle) == 16 && alignof(CRectangle) == 4);
