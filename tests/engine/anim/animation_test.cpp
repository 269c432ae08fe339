#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animation_instance.h"
#include "engine/anim/animation_provider.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

TEST(AnimationProvider, EvaluationSizeFollowsTheTrackCounts) {
  struct Case {
    uint16_t animated;
    uint16_t constant;
    int32_t size;
  };
  const Case cases[] = {
      {0, 0, 32},  {0, 1, 80},  {1, 0, 144}, {1, 1, 144},   {8, 0, 144},
      {8, 1, 160}, {20, 5, 192}, {0, 8, 80}, {0, 9, 96}, {65535, 65535, 96 + 32 + 262144},
  };
  CAnimationProvider provider;
  paAnimation clips[sizeof(cases) / sizeof(cases[0])];
  for (int32_t handle = 0; handle < static_cast<int32_t>(sizeof(cases) / sizeof(cases[0])); ++handle) {
    const Case& c = cases[handle];
    clips[handle] = paAnimation{c.animated, c.constant};
    provider.SetAnimation(handle, &clips[handle]);
    EXPECT_EQ(provider.GetAnimation(handle), &clips[handle]);
    EXPECT_EQ(provider.GetEvaluationSize(handle), c.size) << c.animated << " animated, " << c.constant << " constant";
  }
  // A negative handle has no clip: the size of evaluating nothing.
  EXPECT_EQ(provider.GetEvaluationSize(-1), 32);
  // Nor does a handle the provider never gave out.
  EXPECT_EQ(provider.GetAnimation(1000), nullptr);
  EXPECT_EQ(provider.GetEvaluationSize(1000), 32);
}

class AnimationInstanceTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }

  CAnimationJobInput m_jobInput;
  CAnimationInstance m_instance;
  CAnimationInstance m_idle;
};

TEST_F(AnimationInstanceTest, JobInputIsOneObjectOrNil) {
  m_instance.m_jobInput = &m_jobInput;
  SetGlobalObject("instance", *paLua::GetAnimationInstanceRecord(), &m_instance);
  SetGlobalObject("idle", *paLua::GetAnimationInstanceRecord(), &m_idle);

  ExpectTrue({
      "rawequal(instance.jobInput, instance.jobInput)",
      "getmetatable(instance.jobInput) == CAnimationJobInput",
      "instance.jobInput:getFetchSize() > 0",
      "idle.jobInput == nil",
  });
  EXPECT_EQ(Evaluate("return instance.jobInput:getFetchSize()").Integer(0), m_jobInput.GetFetchSize());
  // Read-only: a script cannot point the instance elsewhere.
  EXPECT_FALSE(Evaluate("instance.jobInput = idle.jobInput").ok);
  EXPECT_EQ(m_instance.m_jobInput, &m_jobInput);

  // The field is read at every access: a job input given later shows.
  m_idle.m_jobInput = &m_jobInput;
  ExpectTrue({"rawequal(idle.jobInput, instance.jobInput)"});
}

}  // namespace
