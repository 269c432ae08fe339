#include "engine/ui/ui_animation_constants.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/luabind/lua_test_fixture.h"

namespace {

class UIAnimationConstantsTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
  // The value is process-wide: every test starts from the start-up value.
  void TearDown() override {
    CUIAnimationConstants::SetTileScrollHeight(10.0f);
    LuaTest::TearDown();
  }
};

TEST_F(UIAnimationConstantsTest, TileScrollHeightIsOneValueSharedByEveryObject) {
  EXPECT_EQ(CUIAnimationConstants::GetTileScrollHeight(), 10.0f);
  ASSERT_TRUE(Runs("a = CUIAnimationConstants() b = CUIAnimationConstants()"));
  EXPECT_TRUE(Returns("return a.TILE_SCROLL_HEIGHT", {10}));
  ASSERT_TRUE(Runs("a.TILE_SCROLL_HEIGHT = 12.5"));
  EXPECT_TRUE(Returns("return b.TILE_SCROLL_HEIGHT, CUIAnimationConstants().TILE_SCROLL_HEIGHT", {12.5, 12.5}));
  EXPECT_EQ(CUIAnimationConstants::GetTileScrollHeight(), 12.5f);

  struct Case {
    const char* value;
    double read;
  };
  const Case cases[] = {{"'7'", 7.0}, {"0.1", 0.10000000149011612}, {"-3", -3.0}, {"1e40", HUGE_VAL}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Runs(std::string("b.TILE_SCROLL_HEIGHT = ") + c.value));
    EXPECT_TRUE(Returns("return a.TILE_SCROLL_HEIGHT", {c.read})) << c.value;
  }
}

TEST_F(UIAnimationConstantsTest, ANonNumberIsRefusedAndKeepsTheValue) {
  ASSERT_TRUE(Runs("a = CUIAnimationConstants() a.TILE_SCROLL_HEIGHT = 4"));
  ExpectErrors({{"a.TILE_SCROLL_HEIGHT = 'high'", "number expected"},
                {"a.TILE_SCROLL_HEIGHT = {}", "number expected"},
                {"a.TILE_SCROLL_HEIGHT = nil", "number expected"}});
  EXPECT_TRUE(Returns("return a.TILE_SCROLL_HEIGHT", {4}));
  // The class table itself has no getter step.
  EXPECT_TRUE(Returns("return CUIAnimationConstants.TILE_SCROLL_HEIGHT", {nullptr}));
}

}  // namespace
