#include "engine/assets/platform/game_constants.h"

#include <gtest/gtest.h>

#include "engine/assets/platform/game_constants_lua.h"
#include "engine/assets/platform/test_game_constants.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// Answers that tell the methods apart, and a title id with its top bit set.
class FakeGameConstants final : public paTestGameConstants {
 public:
  uint32_t GetTitleId() const override { return 0xFFFFFFF0u; }
  int32_t GetMaxLocalPlayers() const override { return 3; }
  int32_t GetMinimumAge() const override { return 12; }
  paString GetGameName() const override { return paString::FromCString("game"); }
  paString GetProductName() const override { return paString::FromCString("product"); }
  paString GetProductNameShort() const override { return paString::FromCString("short"); }
  paString GetServiceConfigurationId() const override { return paString::FromText("scid\0x", 6); }
  paString GetCrossPlayIdentifier() const override { return paString::FromCString("XY"); }
};

class GameConstantsInterfaceTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("constants", *paLua::GetIGameConstantsRecord(), &m_constants);
  }

  FakeGameConstants m_constants;
};

TEST_F(GameConstantsInterfaceTest, EveryMethodCallsTheImplementation) {
  EXPECT_TRUE(Returns(
      "return constants:maxLocalPlayers(), constants:getMinimumAge(), constants:getGameName(), "
      "constants:getProductName(), constants:getProductNameShort(), constants:getCrossPlayIdentifier()",
      {3, 12, "game", "product", "short", "XY"}));
  // Strings go with their stored length, zero bytes and all.
  EXPECT_TRUE(Returns("return constants:getServiceConfigurationId()", {std::string("scid\0x", 6)}));
}

TEST_F(GameConstantsInterfaceTest, TitleIdIsALargeIntZeroExtended) {
  EXPECT_TRUE(Returns("local id = constants:getTitleId()\n"
                      "return type(id), getmetatable(id) == getmetatable(LargeInt()), tostring(id)",
                      {"userdata", true, "4294967280"}));
  EXPECT_EQ(Eval("constants:getTitleId() == LargeInt.FromLowHigh(LargeInt.FromNumber(-16), LargeInt())"), "true");
}

TEST_F(GameConstantsInterfaceTest, ScriptsCannotMakeOneAndMethodsCheckSelf) {
  EXPECT_TRUE(Fails("CIGameConstants()", "attempt to call"));
  EXPECT_TRUE(Fails("constants.getMinimumAge(5)", "CIGameConstants expected"));
  EXPECT_TRUE(Fails("CIGameConstants.getGameName()", "CIGameConstants expected"));
}

}  // namespace
