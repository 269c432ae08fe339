#pragma once

#include "engine/core/math/vec2.h"

// Moving a value towards a target a step at a time.

// b + (a − b)·f with f = clamp((1 − rate)^power, 0, 1): the share of the
// distance from a to b left after `power` steps that each close `rate` of it.
float paLerpToward(float a, float b, float rate, float power);

// `from` moved towards `to` by speed·dt, landing on `to` when that step would
// reach or pass it or when the two are closer than kMathEpsilon.
paVec2 paVec2Accelerate(const paVec2& from, const paVec2& to, float speed, float dt);
