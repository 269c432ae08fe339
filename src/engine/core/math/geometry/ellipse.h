#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"

// An ellipse on the ground plane. It keeps the reciprocals of its radii, the
// form every test multiplies by; a zero radius gives an infinite reciprocal
// that nothing guards. Plain value, 20 bytes; zero unless given.
struct CEllipse {
  float m_angle = 0.0f;  // radians
  paVec2 m_pos;          // the centre
  float m_invRadiusX = 0.0f;
  float m_invRadiusY = 0.0f;

  // The ellipse of radii (radiusX, radiusY) about `pos`, turned by `degrees`.
  static CEllipse FromRadii(const paVec2& pos, float radiusX, float radiusY, float degrees);

  // (1 / invRadiusX, 1 / invRadiusY).
  paVec2 GetRadius() const;

  // Whether p lies inside or on the outline of the unrotated ellipse: the
  // angle is not used. A NaN counts as inside.
  bool ContainsPoint(const paVec2& p) const;

  // The two points where the unbounded line p + t·d crosses the outline, the
  // smaller t first for a non-zero d; false for a miss, a tangent or a
  // non-finite result. Turned ellipses are solved in their own frame.
  bool GetChord(const paVec2& p, const paVec2& d, paVec2& first, paVec2& second) const;

  // p in the space where the outline is the unit circle: less the centre,
  // rotated by the angle, scaled by the reciprocal radii.
  paVec2& ToUnitCircle(paVec2& out, const paVec2& p) const;

  // p pulled inside: a point within `margin` of the outline (measured along
  // the ray from the centre) or beyond it lands `margin` inside the outline;
  // other points and the centre itself are returned as they are.
  paVec2& ClampPoint(paVec2& out, const paVec2& p, float margin) const;

  // p moved onto the outline along the ray from the centre, then `margin`
  // back towards the centre; the centre itself is returned as it is.
  paVec2& BindPoint(paVec2& out, const paVec2& p, float margin) const;

 private:
  // The outline point on the ray from the centre through p, at the distance
  // `distance` of p; false when the ray finds no outline within its reach.
  bool FindOutlineTowards(paVec2& out, const paVec2& p, float distance) const;
};

static_assert(sizeof(CEllipse) == 20 && alignof(CEllipse) == 4);

// Where the segment start→end crosses the outline of the ellipse (turned
// ellipses included), in the order along the segment; the points go to the
// caller's array (room for two) and the count is returned. A crossing exactly
// at the start is not counted, and a line that only touches the outline gives
// no point. One of the ground-plane tests of geometric_tests_2d.h, which
// includes this header.
int32_t paLineSegmentVsEllipse(const paVec2& start, const paVec2& end, const CEllipse& ellipse, paVec2 out[2]);
