#pragma once

#include <cstdint>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec4.h"

// A rotation about one fixed axis at a constant angular speed, prepared so
// that an animation can turn from its current orientation to a target within
// a duration.
struct paAxisRotationBlend {
  paVec4 m_axis;
  float m_totalAngle = 0.0f;    // radians
  float m_angularSpeed = 0.0f;  // radians per second
  int32_t m_active = 0;

  // The axis and angle of target relative to start (a rotation close to none
  // uses the x axis), and the speed that turns the twist `current` already
  // has about that axis into the whole angle over `duration` seconds.
  static paAxisRotationBlend& Setup(paAxisRotationBlend& out, const paQuat& current, const paQuat& target,
                                    const paQuat& start, float duration);
};
