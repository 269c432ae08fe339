#include "engine/render/character_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <vector>

#include "engine/core/math/matrix.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/render/character_pose_lua.h"
#include "engine/render/skeleton.h"
#include "engine/render/skeleton_lua.h"

namespace {

struct SkeletonFree {
  void operator()(paSkeleton* skeleton) const { paSkeleton::Free(skeleton); }
};
using SkeletonPtr = std::unique_ptr<paSkeleton, SkeletonFree>;

SkeletonPtr MakeSkeleton(const std::vector<const char*>& names) {
  return SkeletonPtr(
      paSkeleton::Create("test", static_cast<int32_t>(names.size()), names.data(), nullptr, nullptr, false, 0));
}

// Root, then the five joints a pose reads, each placed at a distinct point.
SkeletonPtr MakeRig() {
  SkeletonPtr skeleton = MakeSkeleton({"Root", "LeftHand", "RightHand", "LeftFoot", "RightFoot", "Hips"});
  const paVec3 places[] = {{1, 2, 3, 0}, {-1, 2, 3, 0}, {0.5f, 0, 0.25f, 0}, {-0.5f, 0, -0.25f, 0}, {0, 1, 0, 0}};
  for (int32_t i = 0; i < 5; ++i) skeleton->GetWorldMatrix(i + 1).SetTranslation(places[i]);
  return skeleton;
}

void ExpectPose(const CCharacterPose& pose, const paVec4 (&expected)[5], float tolerance) {
  for (int32_t i = 0; i < 5; ++i) {
    const paVec4& got = pose.*CCharacterPose::kPositions[i];
    EXPECT_NEAR(got.x, expected[i].x, tolerance) << "position " << i;
    EXPECT_NEAR(got.y, expected[i].y, tolerance) << "position " << i;
    EXPECT_NEAR(got.z, expected[i].z, tolerance) << "position " << i;
    EXPECT_EQ(got.w, 0.0f) << "position " << i;
  }
}

TEST(CharacterPoseConfig, FindsTheFirstJointOfEachNameIgnoringCase) {
  struct Case {
    std::vector<const char*> names;
    int16_t expected[5];  // left hand, right hand, left foot, right foot, hips
  };
  const Case cases[] = {
      {{"Root", "LeftHand", "RightHand", "LeftFoot", "RightFoot", "Hips"}, {1, 2, 3, 4, 5}},
      // Any letter case; the lower index of two "hips".
      {{"hips", "RIGHTFOOT", "lefthand", "HIPS", "rightHand"}, {2, 4, -1, 1, 0}},
      // A skeleton without hips, and one without joints.
      {{"Root", "LeftHand", "RightHand", "LeftFoot", "RightFoot"}, {1, 2, 3, 4, -1}},
      {{}, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SkeletonPtr skeleton = MakeSkeleton(c.names);
    CCharacterPoseConfig config;
    config.InitFromSkeleton(*skeleton);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(config.*CCharacterPoseConfig::kJoints[i], c.expected[i]) << c.names.size() << " joints, entry " << i;
    }
  }
}

TEST(CharacterPose, ExpressesJointsInTheAxesOfJointZeroWithoutItsTranslation) {
  SkeletonPtr skeleton = MakeRig();
  CCharacterPoseConfig config;
  config.InitFromSkeleton(*skeleton);
  const paVec4 world[5] = {{1, 2, 3, 0}, {-1, 2, 3, 0}, {0.5f, 0, 0.25f, 0}, {-0.5f, 0, -0.25f, 0}, {0, 1, 0, 0}};

  CCharacterPose pose;
  pose.InitFromSkeleton(*skeleton, config);
  ExpectPose(pose, world, 0.0f);

  // Joint 0 moved: nothing changes.
  skeleton->GetWorldMatrix(0).SetTranslation({5, 0, 0, 0});
  pose.InitFromSkeleton(*skeleton, config);
  ExpectPose(pose, world, 0.0f);

  // Joint 0 turned a quarter turn about z (x to y): every vector turns back.
  paMatrix& root = skeleton->GetWorldMatrix(0);
  root.m_rows[0] = {0, 1, 0, 0};
  root.m_rows[1] = {-1, 0, 0, 0};
  paVec4 turned[5];
  for (int32_t i = 0; i < 5; ++i) turned[i] = {world[i].y, -world[i].x, world[i].z, 0};
  pose.InitFromSkeleton(*skeleton, config);
  ExpectPose(pose, turned, 1e-6f);

  // Joint 0 scaled by 2: every vector halves.
  root = paMatrix::Identity();
  for (int32_t row = 0; row < 3; ++row) root.m_rows[row] = root.m_rows[row] * 2.0f;
  paVec4 halved[5];
  for (int32_t i = 0; i < 5; ++i) halved[i] = world[i] * 0.5f;
  pose.InitFromSkeleton(*skeleton, config);
  ExpectPose(pose, halved, 0.0f);
}

TEST(CharacterPose, AJointOutsideTheSkeletonGivesAZeroVector) {
  SkeletonPtr skeleton = MakeRig();
  CCharacterPoseConfig config;
  config.InitFromSkeleton(*skeleton);
  config.m_leftHandJoint = -1;
  config.m_hipsJoint = 6;  // one past the last joint
  config.m_rightFootJoint = 32767;
  CCharacterPose pose;
  const paVec4 filler = paVec4::Splat(9.0f);
  pose.m_leftHand = pose.m_hips = pose.m_rightFoot = filler;
  pose.InitFromSkeleton(*skeleton, config);
  const paVec4 expected[5] = {{0, 0, 0, 0}, {-1, 2, 3, 0}, {0.5f, 0, 0.25f, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  ExpectPose(pose, expected, 0.0f);

  // No joints at all: joint 0 is not read either.
  SkeletonPtr empty = MakeSkeleton({});
  pose.m_rightHand = filler;
  pose.InitFromSkeleton(*empty, CCharacterPoseConfig{});
  const paVec4 zeros[5] = {};
  ExpectPose(pose, zeros, 0.0f);
}

class CharacterPoseLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

TEST_F(CharacterPoseLuaTest, ScriptsFillPosesFromASkeleton) {
  SkeletonPtr skeleton = MakeRig();
  CCharacterPoseConfig config;
  CCharacterPose pose;
  SetGlobalObject("skeleton", *paLua::GetSkeletonRecord(), skeleton.get());
  SetGlobalObject("config", *paLua::GetCharacterPoseConfigRecord(), &config);
  SetGlobalObject("pose", *paLua::GetCharacterPoseRecord(), &pose);

  EXPECT_TRUE(Returns("return config:initFromSkeleton(skeleton)", {}));
  EXPECT_TRUE(Returns("return pose:initFromSkeleton(skeleton, config)", {}));
  EXPECT_EQ(config.m_hipsJoint, 5);
  EXPECT_EQ(pose.m_leftHand.x, 1.0f);
  EXPECT_EQ(pose.m_hips.y, 1.0f);
  EXPECT_TRUE(Returns("return pose:getFetchSize(), config:getFetchSize()", {80, 10}));

  // The skeleton's world matrices as "mat4" copies.
  EXPECT_TRUE(Returns("local m = skeleton:getWorldMatrix(2) local t = m:getTranslation() "
                      "return getmetatable(m) == mat4, t.x, t.y, t.z",
                      {true, -1, 2, 3}));

  ExpectErrors({
      {"skeleton:getWorldMatrix(6)", "joint 6 is not in the skeleton"},
      {"skeleton:getWorldMatrix(-1)", "joint -1 is not in the skeleton"},
      {"pose:initFromSkeleton(config, config)", "CSkeleton"},
      {"pose:initFromSkeleton(skeleton, pose)", "CCharacterPoseConfig"},
      {"CCharacterPose()", "CCharacterPose"},
  });
}

}  // namespace
