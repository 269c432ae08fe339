#pragma once

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"

// Frame-rate independent approach towards a target.
//
// paSmoothDamp is a critically damped spring: each step moves `current`
// towards `target` with the velocity carried from the last step, never
// further than maxSpeed·smoothTime from the target before damping, and never
// past the target (it stops there, at rest). A step of no time (dt <= 0)
// changes nothing; smoothTime is at least 1e-4.
//
//   paSmoothDampStep<paVec3> step = paSmoothDamp(position, goal, velocity, 0.3f, 10.0f, dt);
//   position = step.position;
//   velocity = step.velocity;
//
// The number and the vectors share the spring; they differ where scripts see
// them bit for bit and so keep their own rules. The number clamps the change
// to [−limit, limit], sums the damping polynomial as 0.48·(x²) and stops at
// the target when the step ends on or past it (a step from the target itself
// that ends at or below it too). The vectors scale a change at least
// kMathEpsilon long to at most the limit (never below 0), sum the polynomial
// as (0.48·x)·x, stop only when the step ends strictly past the target, and
// then answer the velocity (target − target)/dt.
template <typename Value>
struct paSmoothDampStep {
  Value position;
  Value velocity;
};

paSmoothDampStep<float> paSmoothDamp(float current, float target, float velocity, float smoothTime, float maxSpeed,
                                     float dt);
paSmoothDampStep<paVec2> paSmoothDamp(const paVec2& current, const paVec2& target, const paVec2& velocity,
                                      float smoothTime, float maxSpeed, float dt);
paSmoothDampStep<paVec3> paSmoothDamp(const paVec3& current, const paVec3& target, const paVec3& velocity,
                                      float smoothTime, float maxSpeed, float dt);

// clamp((1 − rate)^power, 0, 1): the share of the way from the target still
// left after `power` steps that each close `rate` of it.
float paRemainingShare(float rate, float power);
