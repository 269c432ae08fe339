#include "engine/render/quantised_pose.h"

#include "engine/core/math/quantised_vector.h"
#include "engine/core/math/vec3.h"

CCharacterPose& paDecodeQuantisedPose(CCharacterPose& pose, const paQuantisedPose& packed) {
  for (int32_t i = 0; i < CCharacterPoseConfig::kJointCount; ++i) {
    paVec3 position;
    paDecodeQuantisedVec32(position, packed.m_words[i], kQuantisedPoseRange);
    pose.*CCharacterPose::kPositions[i] = paVec4::FromVec3(position);
  }
  return pose;
}
