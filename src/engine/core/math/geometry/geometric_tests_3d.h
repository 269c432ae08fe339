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
