#pragma once

#include "engine/core/math/vec3.h"

// Spherical blends of 3D directions. They are built on the four-lane sine
// kernel and the easing share, which is why they live beside the vector rather
// than in it: the vector itself stays free of both.

// The spherical blend of two directions, not normalised, linear when they are
// nearly parallel or opposite. Unlike the rotation slerp it never flips b for
// an obtuse pair: it turns through the whole angle between them.
paVec3 paVec3SphericalBlend(const paVec3& a, const paVec3& b, float t);

// The blend for scripts: exactly a at t = 0, b at t = 1 (or a t that is not a
// number), and b whenever the blend is not finite.
paVec3 paVec3Slerp(float t, const paVec3& a, const paVec3& b);

// A turn of up to half a circle from a to b; nearly opposite directions turn
// through a × axis so that the side is chosen, not left to rounding.
paVec3 paVec3TurnSlerp(float t, const paVec3& a, const paVec3& b, const paVec3& axis);

// From a towards b, keeping paRemainingShare(rate, power) of the way between
// them: linearly, and along the spherical blend.
paVec3 paVec3LerpToward(const paVec3& a, const paVec3& b, float rate, float power);
paVec3 paVec3SlerpToward(const paVec3& a, const paVec3& b, float rate, float power);
