#include "game/attributes/game_constants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/assets/platform/game_constants_lua.h"
#include "engine/luabind/lua_test_fixture.h"
#include "game/attributes/game_constants_lua.h"
#include "game/attributes/title_settings.h"

namespace {

CGameConstants Make(EPlatformType platform = EPlatformType::Steam, EZedaziType online = EZedaziType::Steam,
                    ERegionBuildType region = ERegionBuildType::Worldwide) {
  return CGameConstants(platform, online, region);
}

TEST(GameConstants, MinimumAgeByRegion) {
  struct Case {
    ERegionBuildType region;
    int32_t age;
  };
  const Case cases[] = {
      {ERegionBuildType::Worldwide, 6},        {ERegionBuildType::WorldwideNoJapan, 3},
      {ERegionBuildType::WorldwideNoJK, 3},    {ERegionBuildType::Americas, 6},
      {ERegionBuildType::China, 3},            {ERegionBuildType::Japan, 6},
      {ERegionBuildType::SEAsiaAndKorea, 0},   {ERegionBuildType::Korean, 0},
      {ERegionBuildType::EnglishOnly, 4},      {static_cast<ERegionBuildType>(9), 4},
      {static_cast<ERegionBuildType>(255), 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(EPlatformType::Steam, EZedaziType::Steam, c.region).GetMinimumAge(), c.age)
        << static_cast<int>(c.region);
  }
}

TEST(GameConstants, CrossPlayIdentifierByOnlineType) {
  struct Case {
    EZedaziType online;
    const char* identifier;
  };
  const Case cases[] = {
      {EZedaziType::Lan, "LA"},   {EZedaziType::None, ""},          {EZedaziType::PlayFab, ""},
      {EZedaziType::Steam, "ST"}, {EZedaziType::WindowsStore, "XB"}, {EZedaziType::Console, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Make(EPlatformType::Steam, c.online).GetCrossPlayIdentifier().GetText(), c.identifier)
        << static_cast<int>(c.online);
  }
}

TEST(GameConstants, IdentifiersFollowThePlatformTypeExceptTheServiceConfigurationId) {
  const CGameConstants store = Make(EPlatformType::WindowsStore);
  const CGameConstants steam = Make(EPlatformType::Steam);
  EXPECT_EQ(store.GetTitleId(), paTitleSettings::kTitleIdWindowsStore);
  EXPECT_EQ(steam.GetTitleId(), paTitleSettings::kTitleIdOther);
  EXPECT_NE(store.GetTitleId(), steam.GetTitleId());

  char hex[16];
  snprintf(hex, sizeof(hex), "%08x", paTitleSettings::kTitleIdWindowsStore);
  const std::string scid = store.GetServiceConfigurationId().GetText();
  EXPECT_EQ(scid, "00000000-0000-0000-0000-0000" + std::string(hex));
  EXPECT_EQ(scid.size(), 36u);
  EXPECT_EQ(steam.GetServiceConfigurationId(), store.GetServiceConfigurationId());

  const paStoreProductIds storeIds = store.GetStoreProductIds();
  ASSERT_EQ(storeIds.m_count, 1);
  EXPECT_TRUE(storeIds.m_ids[0].IsEmpty());
  const paStoreProductIds steamIds = steam.GetStoreProductIds();
  ASSERT_EQ(steamIds.m_count, 3);
  for (const paString& id : steamIds.m_ids) {
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(std::string(id.GetText()).find_first_not_of("0123456789"), std::string::npos) << id.GetText();
  }
  EXPECT_EQ(std::string(steam.GetApplicationId().GetText()).size(), 36u);
  EXPECT_EQ(std::string(steam.GetZedaziServiceTitleId().GetText()).size(), 5u);
}

TEST(GameConstants, NamesAndLimitsAreTheTitles) {
  for (const EPlatformType platform : {EPlatformType::None, EPlatformType::WindowsStore, EPlatformType::Console}) {
    const CGameConstants constants = Make(platform, EZedaziType::None, ERegionBuildType::Korean);
    EXPECT_EQ(constants.GetMaxLocalPlayers(), 4);
    EXPECT_STREQ(constants.GetGameName().GetText(), "Decider");
    EXPECT_EQ(constants.GetProductName(), constants.GetGameName());
    EXPECT_EQ(constants.GetProductNameShort(), constants.GetGameName());
    EXPECT_STREQ(constants.GetCodeName().GetText(), "velora26");
    EXPECT_EQ(constants.GetIntegerConstant1(), 2);
    EXPECT_EQ(constants.GetIntegerConstant2(), 7);
    EXPECT_EQ(constants.GetIntegerConstant3(), 59);
    EXPECT_TRUE(constants.GetZedaziTypeKey().IsEmpty());
    EXPECT_STREQ(constants.GetTextConstant1(), "");
    EXPECT_TRUE(constants.GetStringConstant5().IsEmpty());
  }
}

// ---------------------------------------------------------------------------
// From Lua

class GameConstantsLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
  void Expose(const char* global, CGameConstants& constants) {
    SetGlobalObject(global, *paLua::GetGameConstantsRecord(), &constants);
  }
};

TEST_F(GameConstantsLuaTest, EveryMethodFromLua) {
  CGameConstants constants = Make(EPlatformType::WindowsStore, EZedaziType::Steam, ERegionBuildType::EnglishOnly);
  Expose("constants", constants);
  EXPECT_TRUE(Returns(
      "return constants:maxLocalPlayers(), constants:getMinimumAge(), constants:getCrossPlayIdentifier(), "
      "constants:getGameName(), constants:getProductName(), constants:getProductNameShort(), "
      "constants:getServiceConfigurationId()",
      {4, 4, "ST", "Decider", "Decider", "Decider", constants.GetServiceConfigurationId().GetText()}));
  // The title id is a LargeInt, above 2^31 and still positive.
  char id[16];
  snprintf(id, sizeof(id), "%u", paTitleSettings::kTitleIdWindowsStore);
  EXPECT_TRUE(Returns("local id = constants:getTitleId()\n"
                      "return type(id), getmetatable(id) == getmetatable(LargeInt()), tostring(id)",
                      {"userdata", true, id}));
}

TEST_F(GameConstantsLuaTest, RegionsAndOnlineTypesFromLua) {
  CGameConstants korean = Make(EPlatformType::Steam, EZedaziType::None, ERegionBuildType::Korean);
  CGameConstants playFab = Make(EPlatformType::Steam, EZedaziType::PlayFab, ERegionBuildType::Worldwide);
  Expose("korean", korean);
  Expose("playFab", playFab);
  EXPECT_TRUE(Returns("return korean:getMinimumAge(), korean:getCrossPlayIdentifier(), "
                      "playFab:getMinimumAge(), playFab:getCrossPlayIdentifier()",
                      {0, "", 6, ""}));
}

TEST_F(GameConstantsLuaTest, TheClassDerivesFromTheInterface) {
  CGameConstants constants = Make();
  Expose("constants", constants);
  EXPECT_TRUE(Returns("return CGameConstants.getMinimumAge == CIGameConstants.getMinimumAge, "
                      "CIGameConstants.getGameName(constants)",
                      {true, "Decider"}));
  EXPECT_TRUE(Fails("CGameConstants()", "attempt to call"));
}

}  // namespace
