#include "engine/render/character_pose.h"

#include <lua.hpp>

#include "engine/core/math/matrix.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/render/character_pose_lua.h"
#include "engine/render/skeleton_lua.h"

namespace {

// The joint names' hashes with A to Z folded, in the config's order.
constexpr uint32_t kJointNameHashes[CCharacterPoseConfig::kJointCount] = {
    paFnvHashStringLower("LeftHand"), paFnvHashStringLower("RightHand"), paFnvHashStringLower("LeftFoot"),
    paFnvHashStringLower("RightFoot"), paFnvHashStringLower("Hips")};
static_assert(kJointNameHashes[0] == 0x16224B01u && kJointNameHashes[1] == 0x56860B40u &&
              kJointNameHashes[2] == 0x05EDB334u && kJointNameHashes[3] == 0xBF1C36B9u &&
              kJointNameHashes[4] == 0x52AE7CD7u);

}  // namespace

void CCharacterPoseConfig::InitFromSkeleton(const CSkeleton& skeleton) {
  for (int32_t i = 0; i < kJointCount; ++i) this->*kJoints[i] = skeleton.FindJointByHash(kJointNameHashes[i]);
}

void CCharacterPose::InitFromSkeleton(const CSkeleton& skeleton, const CCharacterPoseConfig& config) {
  if (skeleton.GetJointCount() == 0) {
    for (paVec4 CCharacterPose::*position : kPositions) this->*position = paVec4{};
    return;
  }
  paMatrix inverse;
  paMatrix::InverseAffine(inverse, skeleton.GetWorldMatrix(0));
  for (int32_t i = 0; i < CCharacterPoseConfig::kJointCount; ++i) {
    const int32_t joint = config.*CCharacterPoseConfig::kJoints[i];
    if (!skeleton.IsJoint(joint)) {
      this->*kPositions[i] = paVec4{};
      continue;
    }
    const paVec4& p = skeleton.GetWorldMatrix(joint).m_rows[3];
    this->*kPositions[i] = inverse.m_rows[0] * p.x + inverse.m_rows[1] * p.y + inverse.m_rows[2] * p.z;
  }
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_poseRecord;
constinit paLuaClassRecord s_poseConfigRecord;

// Both are held by reference (they live in their owners' records); scripts
// cannot create them.
void RegisterCharacterPose(lua_State* state) {
  paLua::ReferenceClass<CCharacterPoseConfig>(state, &s_poseConfigRecord, "CCharacterPoseConfig")
      .Method<&CCharacterPoseConfig::InitFromSkeleton>("initFromSkeleton")
      .Method<&CCharacterPoseConfig::GetFetchSize>("getFetchSize")
      .End();
  paLua::ReferenceClass<CCharacterPose>(state, &s_poseRecord, "CCharacterPose")
      .Method<&CCharacterPose::InitFromSkeleton>("initFromSkeleton")
      .Method<&CCharacterPose::GetFetchSize>("getFetchSize")
      .End();
}

paLuaBinder s_characterPoseBinder(&RegisterCharacterPose);

}  // namespace

namespace paLua {

paLuaClassRecord* GetCharacterPoseRecord() { return &s_poseRecord; }
paLuaClassRecord* GetCharacterPoseConfigRecord() { return &s_poseConfigRecord; }

}  // namespace paLua
