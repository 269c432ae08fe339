#pragma once

#include <cstdint>

#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/vec2.h"

// Ground-plane intersection and distance tests. The crossing tests write their
// points into the caller's array (room for two) and return how many they
// wrote. A crossing exactly at the segment's start is not counted, and a line
// that only touches an outline gives no point.

// Where the segment start→end crosses the circle: the entry, then the exit.
int32_t paLineSegmentVsCircle(const paVec2& start, const paVec2& end, const paVec2& centre, float radius,
                              paVec2 out[2]);

// (paLineSegmentVsEllipse, the ellipse's own crossing test, is declared with
// CEllipse.)

// Where the segment crosses the outline of the capsule of radius r around
// end1→end2: its first side, its second side, then the cap beyond end1 and
// the cap beyond end2, at most two points. A capsule whose ends coincide has
// no sides and no caps, and so no crossings.
int32_t paLineSegmentVsCapsule(const paVec2& start, const paVec2& end, const paVec2& end1, const paVec2& end2,
                               float radius, paVec2 out[2]);

// Where the segment crosses the rectangle's outline; a corner counts once.
int32_t paSegmentVsRect2D(const paVec2& start, const paVec2& end, const CRectangle& rect, paVec2 out[2]);

// The distance from p to the nearest point of the segment.
float paLineSegmentDistanceToPoint(const paVec2& start, const paVec2& end, const paVec2& p);

// The point of the rectangle's outline nearest to p (also for p inside); ties
// go to the earlier edge: bottom, right, top, left.
paVec2& paRectangleClosestPoint(paVec2& out, const CRectangle& rect, const paVec2& p);
// The point nearest `p` on the closed outline through `count` corners (the
// last joined back to the first); the origin when there are no corners.
paVec2& paClosedOutlineClosestPoint(paVec2& out, const paVec2* corners, int32_t count, const paVec2& p);

// The nearest points c1 = p1 + (q1 − p1)·s and c2 = p2 + (q2 − p2)·t of two
// segments; returns |c1 − c2|².
float paClosestPointLineSegments(const paVec2& p1, const paVec2& q1, const paVec2& p2, const paVec2& q2, float& s,
                                 float& t, paVec2& c1, paVec2& c2);
