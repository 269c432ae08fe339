#pragma once

#include <cstdint>

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/vec3.h"

// Intersection tests in space. Dot products, lengths and cross products use
// x, y and z only. A plane is given by a point on it and its normal.

// The hit of the ray from `origin` along `direction` with the front of the
// plane: 1 when the origin is on or in front of the plane and the ray heads
// against the normal, else 0. The hit is exact for a unit direction.
int32_t paRayVsPlaneFront(const paVec3& origin, const paVec3& direction, const paVec3& planePoint,
                          const paVec3& planeNormal, paVec3& outHit);

// As paRayVsPlaneFront, and true only when the hit lies strictly nearer than
// `maxDistance`; the hit is written whenever the ray meets the front.
bool paRayVsPlane(const paVec3& origin, const paVec3& direction, float maxDistance, const paVec3& planePoint,
                  const paVec3& planeNormal, paVec3& outHit);

// Where the segment start→end passes through the triangle k0 k1 k2, from
// either side; hits on an edge count, a hit at the start does not.
bool paSegmentVsTriangle(const paVec3& start, const paVec3& end, const paVec3& k0, const paVec3& k1,
                         const paVec3& k2, paVec3& outHit);

// Where the ray (unit direction) meets the cone's surface: 0 or 2 points, the
// lower (smaller y) first. A ray that leaves the cone only once, or runs along
// its surface, gets a second point 1000 units further along the ray.
int32_t paRayVsCone(const paVec3& origin, const paVec3& direction, const paCone& cone, paVec3 out[2]);

// Whether the segment a→b crosses the plane from its front (against the
// normal, the start on or in front of it), and the point where the line
// through a and b meets the plane. The point is given also when the segment
// stops short of it (then `crosses` is false); it is zero when the line does
// not head against the normal or starts behind the plane. A zero normal falls
// back on +Y.
struct paPlaneCrossing {
  bool m_crosses = false;
  paVec3 m_point;
};
paPlaneCrossing paLineSegmentCrossesPlane(const paVec3& a, const paVec3& b, const paVec3& planePoint,
                                          const paVec3& planeNormal);

// The point of the line through `origin` along the unit `direction` nearest
// to p (behind the origin too): origin + direction·(d·p − d·origin).
paVec3 paRayClosestPoint(const paVec3& origin, const paVec3& direction, const paVec3& p);

// The nearest points c1 = p1 + (q1 − p1)·s and c2 = p2 + (q2 − p2)·t of the
// segments p1→q1 and p2→q2, s and t in [0, 1]. A segment whose squared length
// is at most `pointLengthSquared` (below it when `strictlyBelow`) counts as
// the point at its start; parallel segments take s = 0.
struct paSegmentClosestPoints {
  float m_s = 0.0f;
  float m_t = 0.0f;
  paVec3 m_c1;
  paVec3 m_c2;
};
paSegmentClosestPoints paClosestPointsOfSegments(const paVec3& p1, const paVec3& q1, const paVec3& p2,
                                                 const paVec3& q2, float pointLengthSquared, bool strictlyBelow);

// Weights of p against the triangle a b c from unsigned areas:
// wb = |ac × ap| / |ab × ac|, wc = |ab × ap| / |ab × ac|, wa = 1 − wb − wc.
// Outside the triangle wb and wc stay positive and only wa can go negative;
// `inside` is decided by the sides p lies on, and wb + wc not above 1.
struct paBarycentric3D {
  bool m_inside = false;
  float m_a = 0.0f;
  float m_b = 0.0f;
  float m_c = 0.0f;
};
paBarycentric3D paBarycentricCoordinates3D(const paVec3& a, const paVec3& b, const paVec3& c, const paVec3& p);
