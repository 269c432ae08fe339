#include "engine/render/skeleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(Skeleton, CreateLaysOutTheBlockAndLinksChildrenHighestFirst) {
  const char* names[] = {"Root", "Spine_01", "LeftHand", "RightHand"};
  const int16_t parents[] = {-1, 0, 0, 0};
  const int16_t channels[] = {0, 3, 0, 2};
  paSkeleton* skeleton = paSkeleton::Create("rig", 4, names, parents, channels, false, 77);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(skeleton) % 64, 0u);
  EXPECT_EQ(skeleton->GetFetchSize(), 64 + 87 * 4 + 64 * 4);
  EXPECT_STREQ(skeleton->GetJointName(1), "spine_01");
  // The children of joint 0, created 1, 2, 3, are listed 3, 2, 1.
  EXPECT_EQ(skeleton->GetJoint(0).m_firstChild, 3);
  EXPECT_EQ(skeleton->GetJoint(3).m_nextSibling, 2);
  EXPECT_EQ(skeleton->GetJoint(2).m_nextSibling, 1);
  EXPECT_EQ(skeleton->GetJoint(1).m_nextSibling, -1);
  EXPECT_EQ(skeleton->GetParent(2), 0);
  const paMatrix identity = paMatrix::Identity();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(memcmp(&skeleton->GetWorldMatrix(i), &identity, sizeof(paMatrix)), 0);
    EXPECT_NE(&skeleton->GetWorldMatrix(i), &skeleton->GetLocalMatrix(i));
  }
  struct Case {
    const char* name;
    int16_t joint;
  };
  for (const Case& c : {Case{"SPINE_01", 1}, Case{"spine_01", 1}, Case{"lefthand", 2}, Case{"Spine", -1}, Case{"", -1}}) {
    EXPECT_EQ(skeleton->FindChild(c.name), c.joint) << c.name;
  }
  paSkeleton::Free(skeleton);

  // A static block: one matrix table serves as both; no joints at all: the header alone.
  paSkeleton* statics = paSkeleton::Create("", 2, names, nullptr, nullptr, true, 0);
  EXPECT_EQ(statics->GetFetchSize(), 64 + 87 * 2);
  EXPECT_EQ(&statics->GetWorldMatrix(1), &statics->GetLocalMatrix(1));
  EXPECT_EQ(statics->GetJoint(1).m_firstChild, -1);
  paSkeleton::Free(statics);
  paSkeleton* empty = paSkeleton::Create("empty", 0, nullptr, nullptr, nullptr, false, 0);
  EXPECT_EQ(empty->GetFetchSize(), 64);
  EXPECT_EQ(empty->FindChild("root"), -1);
  paSkeleton::Free(empty);
}

}  // namespace
