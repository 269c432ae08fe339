#pragma once

#include "engine/core/math/vec3.h"

// The uniform Catmull-Rom point between p1 (t = 0) and p2 (t = 1), on all four
// lanes: 0.5·(2p1 + (p2 − p0)·t + (2p0 − 5p1 + 4p2 − p3)·t² +
// (3p1 − p0 − 3p2 + p3)·t³). t is not clamped, so values outside [0, 1]
// extrapolate.
paVec3& paVec3CatmullRom(paVec3& out, float t, const paVec3& p0, const paVec3& p1, const paVec3& p2,
                         const paVec3& p3);
