#pragma once

// Where a character's hands, feet and hips are, in the axes of its
// skeleton's first joint: a small fixed record that scripts and jobs read
// without touching the whole skeleton.
//
//   CCharacterPoseConfig config;
//   config.InitFromSkeleton(skeleton);      // which joints to read, by name
//   CCharacterPose pose;
//   pose.InitFromSkeleton(skeleton, config);
//   float hipsHeight = pose.m_hips.y;

#include <cstdint>

#include "engine/core/math/vec4.h"
#include "engine/render/skeleton.h"

// The skeleton joints a pose reads: five joint indices, -1 for a joint the
// skeleton lacks. 10 bytes, the size a job fetches.
struct alignas(2) CCharacterPoseConfig {
  static constexpr int32_t kJointCount = 5;
  static constexpr int32_t kFetchSize = 10;

  int16_t m_leftHandJoint = 0;
  int16_t m_rightHandJoint = 0;
  int16_t m_leftFootJoint = 0;
  int16_t m_rightFootJoint = 0;
  int16_t m_hipsJoint = 0;

  // The fields in order, so the five joints can be walked.
  static constexpr int16_t CCharacterPoseConfig::* kJoints[kJointCount] = {
      &CCharacterPoseConfig::m_leftHandJoint, &CCharacterPoseConfig::m_rightHandJoint,
      &CCharacterPoseConfig::m_leftFootJoint, &CCharacterPoseConfig::m_rightFootJoint,
      &CCharacterPoseConfig::m_hipsJoint};

  // Each joint is the first whose name hash matches "LeftHand", "RightHand",
  // "LeftFoot", "RightFoot" or "Hips" with A to Z folded; -1 when none does.
  void InitFromSkeleton(const CSkeleton& skeleton);
  int32_t GetFetchSize() const { return kFetchSize; }
};

static_assert(sizeof(CCharacterPoseConfig) == 10 && alignof(CCharacterPoseConfig) == 2);

// The five positions, one four-lane vector each (w 0). 80 bytes.
struct alignas(16) CCharacterPose {
  static constexpr int32_t kFetchSize = 80;

  paVec4 m_leftHand;
  paVec4 m_rightHand;
  paVec4 m_leftFoot;
  paVec4 m_rightFoot;
  paVec4 m_hips;

  static constexpr paVec4 CCharacterPose::* kPositions[CCharacterPoseConfig::kJointCount] = {
      &CCharacterPose::m_leftHand, &CCharacterPose::m_rightHand, &CCharacterPose::m_leftFoot,
      &CCharacterPose::m_rightFoot, &CCharacterPose::m_hips};

  // Each configured joint's model-space position turned (and scaled) into
  // the axes of joint 0: p·R with R the inverse of joint 0's 3x3 block.
  // Joint 0's translation is not subtracted. A configured joint outside the
  // skeleton (-1 for a missing one) gives a zero vector and nothing is read
  // for it; a skeleton without joints gives five zero vectors. A singular
  // 3x3 block gives non-finite values, unreported.
  void InitFromSkeleton(const CSkeleton& skeleton, const CCharacterPoseConfig& config);
  int32_t GetFetchSize() const { return kFetchSize; }
};

static_assert(sizeof(CCharacterPose) == 80 && alignof(CCharacterPose) == 16);
