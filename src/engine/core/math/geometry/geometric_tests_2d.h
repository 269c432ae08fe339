#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"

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

// Every edge's crossings with the circle in edge order (bottom, right, top,
// left; at most eight points), not merged: a crossing exactly at a corner is
// the start or end of both its edges and so found by neither.
int32_t paRectangleVsCircle(const CRectangle& rect, const paVec2& centre, float radius, paVec2 out[8]);

// The crossing of the lines through p1 along d1 and p2 along d2, behind
// either origin too; none when the directions are parallel (|d1 × d2| below
// kMathEpsilon).
std::optional<paVec2> paRayVsRayIntercept(const paVec2& p1, const paVec2& d1, const paVec2& p2, const paVec2& d2);

// Whether p lies in or on the circle. Box tests first; no square root.
bool paPointInCircle(const paVec2& p, const paVec2& centre, float radius);

// Whether the two circles' outlines meet: a circle wholly inside the other
// does not.
bool paCircleOutlinesMeet(const paVec2& c1, float r1, const paVec2& c2, float r2);

// The circle of radius ra swept from a1 to a2 against the circle (c, rc):
// the distance from c to the nearest point of the sweep when they touch,
// none otherwise. A sweep whose squared length is at most 1e-5 counts as
// standing at a1.
std::optional<float> paSweptCircleVsCircle(const paVec2& a1, const paVec2& a2, float ra, const paVec2& c, float rc);

// Whether the circles of radius ra swept a1→a2 and rb swept b1→b2 come within
// ra + rb of each other anywhere along the two sweeps.
bool paSweptCirclesOverlap(const paVec2& a1, const paVec2& a2, float ra, const paVec2& b1, const paVec2& b2,
                           float rb);

// The barycentric weights of p in the triangle a b c (p = wa·a + wb·b + wc·c,
// wa = 1 − wb − wc), by the dot-product form; a degenerate triangle (the
// determinant within kMathEpsilon of 0) gives a third to each.
struct paBarycentricWeights {
  float m_a = 0.0f;
  float m_b = 0.0f;
  float m_c = 0.0f;
};
paBarycentricWeights paBarycentricCoordinates(const paVec2& a, const paVec2& b, const paVec2& c, const paVec2& p);

// Whether p lies in or on the ellipse with foci f1 and f2 whose outline passes
// k beyond each focus along the major axis.
bool paFociEllipseContains(const paVec2& p, const paVec2& f1, const paVec2& f2, float k);

// Whether the ground position of p (x and z; the height p.y is ignored) lies
// in the rectangle of `size` about `centre`, both edges included.
bool paIsWithinBounds(const paVec3& p, const paVec2& size, const paVec2& centre);
