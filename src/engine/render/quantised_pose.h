#pragma once

#include <cstdint>

#include "engine/render/character_pose.h"

// A character pose packed into five 32-bit words, one per position in the
// pose's order, each the engine's quantised 32-bit vector with a range of 4:
// sign bits 31, 30, 29 (set positive) for x, y, z; |x| in bits 20-28 in
// steps of 4/511, |y| in 10-19 and |z| in 0-9 in steps of 4/1023.
struct paQuantisedPose {
  uint32_t m_words[CCharacterPoseConfig::kJointCount] = {};
};

static_assert(sizeof(paQuantisedPose) == 20);

// The range every packed pose is quantised against.
inline constexpr float kQuantisedPoseRange = 4.0f;

// Unpacks the five positions into `pose` (w 0); a zero magnitude with its
// sign bit clear gives -0. Answers the pose.
CCharacterPose& paDecodeQuantisedPose(CCharacterPose& pose, const paQuantisedPose& packed);
