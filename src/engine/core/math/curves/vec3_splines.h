#pragma once

#include "engine/core/math/vec3.h"

// Polynomial splines through vec3 points, on all four lanes. t is not
// clamped, so values outside [0, 1] extrapolate. (The Catmull-Rom spline has
// its own header.)

// The quadratic Bezier p0·(1 − t)² + p1·2t(1 − t) + p2·t².
paVec3 paVec3QuadraticBezier(float t, const paVec3& p0, const paVec3& p1, const paVec3& p2);

// The cubic Hermite basis at t: h00 = 2t³ − 3t² + 1, h10 = t³ − 2t² + t,
// h01 = 3t² − 2t³, h11 = t³ − t², the weights of the start, the start
// tangent, the end and the end tangent.
struct paHermiteBasis {
  float h00;
  float h10;
  float h01;
  float h11;

  static paHermiteBasis At(float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {2.0f * t3 - 3.0f * t2 + 1.0f, t3 - 2.0f * t2 + t, 3.0f * t2 - 2.0f * t3, t3 - t2};
  }
};

// The cubic Hermite spline from p0 (tangent m0) at t = 0 to p1 (tangent m1)
// at t = 1: p0·h00 + m0·h10 + p1·h01 + m1·h11.
paVec3 paVec3CubicHermite(float t, const paVec3& p0, const paVec3& m0, const paVec3& p1, const paVec3& m1);
