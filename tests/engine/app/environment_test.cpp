#include "engine/app/environment.h"
#include "engine/app/region_build_type.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "engine/app/build_types.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/process.h"

namespace {

std::string ValueOf(const paEnvironment& switches, const char* name) {
  const paString* value = switches.FindArg(name);
  return value ? value->GetText() : "<absent>";
}

TEST(Environment, NamesAreCaseSensitiveAndSettingAgainReplaces) {
  paEnvironment switches;
  switches.SetArgView("noFocusPad", "1");
  switches.SetArgView("nofocuspad", "2");
  switches.SetArgView("noFocusPad", "3");
  EXPECT_EQ(switches.GetCount(), 2);
  EXPECT_EQ(ValueOf(switches, "noFocusPad"), "3");
  EXPECT_EQ(ValueOf(switches, "nofocuspad"), "2");
  EXPECT_EQ(switches.FindArg("NOFOCUSPAD"), nullptr);

  // An empty value is present; a null view is the empty text.
  switches.SetArgView("empty", paStringView());
  EXPECT_TRUE(switches.ArgExists("empty"));
  EXPECT_EQ(ValueOf(switches, "empty"), "");
  // The lookup start-up reads through.
  EXPECT_STREQ(switches.AsSwitchLookup().FindArg("nofocuspad"), "2");
  EXPECT_EQ(switches.AsSwitchLookup().FindArg("missing"), nullptr);
}

TEST(Environment, SetArgTakesOverTheValueAndClearReleasesEveryReference) {
  paEnvironment switches;
  paString name = paString::FromCString("refCountedSwitchName");
  paString value = paString::FromCString("refCountedSwitchValue");
  const paString keepValue = value;
  EXPECT_TRUE(switches.SetArg(name, value));
  EXPECT_TRUE(value.IsNull()) << "the caller's slot is emptied";
  EXPECT_EQ(name.GetReferenceCount(), 2);
  EXPECT_EQ(keepValue.GetReferenceCount(), 2);
  switches.Destroy();
  EXPECT_EQ(switches.GetCount(), 0);
  EXPECT_EQ(name.GetReferenceCount(), 1);
  EXPECT_EQ(keepValue.GetReferenceCount(), 1);
}

TEST(EnvironmentDeathTest, HoldsSixtyFourNamesAndTheSixtyFifthStops) {
  paEnvironment switches;
  for (int i = 0; i < paEnvironment::kMaxSwitches; ++i) {
    switches.SetArgView(("switch" + std::to_string(i)).c_str(), "x");
  }
  EXPECT_EQ(switches.GetCount(), 64);
  switches.SetArgView("switch0", "again");  // an existing name takes no room
  EXPECT_EQ(ValueOf(switches, "switch0"), "again");
  EXPECT_EXIT(switches.SetArgView("switch64", "x"), ::testing::KilledBySignal(SIGABRT), "");
}

class CommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::command_line_control::Reset();
    paResetBuildTypes();
  }
};

TEST_F(CommandLineTest, ActivationTextOnlyForTheStoreAndContentDefaultsAlways) {
  platform::command_line_control::Set(u"game.exe ms-xbl-multiplayer://invite-1234");
  paEnvironment switches;
  switches.SetArgView("earlyaccess", "3");
  switches.SetArgView("earlyaccesssub", "beta");

  paSetZedaziType(EZedaziType::Steam);
  switches.ParseCommandLine();
  EXPECT_FALSE(switches.ArgExists("ms-xbl-multiplayer"));
  EXPECT_EQ(ValueOf(switches, "earlyaccess"), "8");
  EXPECT_EQ(ValueOf(switches, "earlyaccesssub"), "");

  paSetZedaziType(EZedaziType::WindowsStore);
  switches.ParseCommandLine();
  EXPECT_EQ(ValueOf(switches, "ms-xbl-multiplayer"), "invite-1234");
}

TEST(ActivationText, TheLastColonCountsAndNothingIsReadPastTheEnd) {
  const struct {
    const char* line;
    const char* expected;  // null: no activation
  } cases[] = {
      {"game.exe -x", nullptr},
      {"ms-xbl-multiplayer://abc", "abc"},
      {"ms-xbl-multiplayer://host:7777", "77"},  // the last ':' even inside the text
      {"xxms-xbl", "ms-xbl"},                    // no ':': from the third character
      {"ms-xbl:", ""},                           // a ':' at the end leaves nothing
      {"ms-xbl:/", ""},
  };
  for (const auto& c : cases) {
    const char* text = paFindActivationText(c.line);
    if (!c.expected) {
      EXPECT_EQ(text, nullptr) << c.line;
    } else {
      ASSERT_NE(text, nullptr) << c.line;
      EXPECT_STREQ(text, c.expected) << c.line;
    }
  }
}

TEST(GraphicsProfile, ExactWholeTextNames) {
  const struct {
    const char* name;
    int32_t preset;
  } cases[] = {{"xbone", 9}, {"xbonex", 10}, {"ps4", 6},     {"ps4pro", 7}, {"ps5", 8}, {"switch", 5},
               {"steamdeck", 4}, {"XBONE", 2}, {"", 2}, {"ps", 2}};
  for (const auto& c : cases) EXPECT_EQ(paGraphicsProfileFromName(c.name), c.preset) << c.name;
}

TEST_F(CommandLineTest, OnlineAndPlatformTypesFoldCaseAndUnknownGivesNone) {
  paEnvironment switches;
  switches.ApplyZedaziType();
  switches.ApplyPlatformType();
  EXPECT_EQ(paGetZedaziType(), EZedaziType::Steam) << "absent gives steam";
  EXPECT_EQ(paGetPlatformType(), EPlatformType::Steam);

  const struct {
    const char* value;
    EZedaziType online;
    EPlatformType platform;
  } cases[] = {
      {"STEAM", EZedaziType::Steam, EPlatformType::Steam},
      {"WindowsSTORE", EZedaziType::WindowsStore, EPlatformType::WindowsStore},
      {"playfab", EZedaziType::PlayFab, EPlatformType::None},
      {"Tessaly", EZedaziType::None, EPlatformType::Tessaly},
      {"lan", EZedaziType::Lan, EPlatformType::None},
      {"nonsense", EZedaziType::None, EPlatformType::None},
  };
  for (const auto& c : cases) {
    switches.SetArgView("zedazi", c.value);
    switches.SetArgView("platform", c.value);
    switches.ApplyZedaziType();
    switches.ApplyPlatformType();
    EXPECT_EQ(paGetZedaziType(), c.online) << c.value;
    EXPECT_EQ(paGetPlatformType(), c.platform) << c.value;
  }
}

class EnvironmentScriptTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    m_switches.SetArgView("mode", "retail");
    m_switches.SetArgView("quiet", "");
    SetGlobalObject("env", *paLua::GetEnvironmentRecord(), &m_switches);
  }
  void TearDown() override {
    LuaTest::TearDown();
    paResetBuildTypes();
  }
  paEnvironment m_switches;
};

TEST_F(EnvironmentScriptTest, ReadsSetsAndListsSwitches) {
  EXPECT_TRUE(Returns("return env:getArg('mode')", {"retail"}));
  EXPECT_TRUE(Returns("return env:getArg('quiet')", {""})) << "empty, not nil";
  EXPECT_TRUE(Returns("return env:getArg('absent')", {}));
  EXPECT_TRUE(Returns("return env:argExists('quiet'), env:argExists('Quiet')", {true, false}));
  ASSERT_TRUE(Runs("env:setArg('lua', 'app.state')"));
  EXPECT_EQ(ValueOf(m_switches, "lua"), "app.state");
  EXPECT_TRUE(Returns("local t = env:toTable() local n = 0 for _ in pairs(t) do n = n + 1 end "
                      "return n, t.mode, t.quiet, t.lua",
                      {3, "retail", "", "app.state"}));
  EXPECT_TRUE(Fails("env:setArg('x')", "string expected"));
  EXPECT_TRUE(Fails("CEnvironment()", ""));
}

TEST_F(EnvironmentScriptTest, BuildTypeEnumsAndTheirCurrentValues) {
  paSetZedaziType(EZedaziType::Steam);
  paSetPlatformType(EPlatformType::Tessaly);
  paSetRegionBuildType(ERegionBuildType::Japan);
  ExpectTexts({
      {"EZedaziType.Count", "6"},
      {"EPlatformType.Count", "5"},
      {"ERegionBuildType.Count", "9"},
      {"ZedaziType.zedaziType() == EZedaziType.steam", "true"},
      {"PlatformType.platformType() == EPlatformType.tessaly", "true"},
      {"RegionBuildType.type() == ERegionBuildType.Japan", "true"},
      {"EZedaziType.DefaultValue == EZedaziType.lan", "true"},
      {"ERegionBuildType.DefaultValue == ERegionBuildType.Worldwide", "true"},
  });

  // "hackStomp" writes the default stamp back and decides nothing again.
  char* stamp = paRegionBuildType::GetBuildIdStamp();
  memcpy(stamp, "Japan", 5);
  ASSERT_TRUE(Runs("RegionBuildType.hackStomp()"));
  EXPECT_STREQ(stamp, "Worldwide__________IsTheBuildId");
  ExpectTexts({{"RegionBuildType.type() == ERegionBuildType.Japan", "true"}});
}

}  // namespace
