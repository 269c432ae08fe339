#include "engine/app/startup_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/environment.h"
#include "engine/core/text/name_hash.h"

namespace {

using Switches = std::vector<std::pair<const char*, const char*>>;

class StartupSwitchesTest : public ::testing::Test {
 protected:
  void Set(const Switches& values) {
    for (const auto& [name, value] : values) switches.SetArgView(name, value);
  }
  // The value of a switch, or "<absent>".
  std::string ValueOf(const char* name) const {
    const paString* value = switches.FindArg(name);
    return value ? value->GetText() : "<absent>";
  }
  paStartupFlags Read() const { return paReadStartupFlags(switches.AsSwitchLookup(), paString::FromCString("Decider")); }

  paEnvironment switches;
  const paString codeName = paString::FromCString("velora26");
};

TEST_F(StartupSwitchesTest, AddedSwitches) {
  struct Case {
    Switches given;
    std::vector<std::pair<const char*, const char*>> expected;
  };
  const std::vector<Case> cases = {
      {{}, {{"retail", ""}, {"earlyaccess", "8"}, {"basedir", "velora26/src"}, {"skipCutscenes", "<absent>"},
            {"debughooks", "<absent>"}}},
      {{{"lua", "app.replaylauncher"}}, {{"skipCutscenes", ""}, {"autoprogress", ""}, {"saveReplays", ""}}},
      {{{"lua", "app.frontend"}}, {{"skipCutscenes", "<absent>"}, {"saveReplays", "<absent>"}}},
      {{{"earlyaccess", "0"}}, {{"earlyaccess", "8"}}},
      {{{"earlyaccess", "junk"}}, {{"earlyaccess", "8"}}},
      {{{"earlyaccess", "3"}}, {{"earlyaccess", "3"}}},
      {{{"marketingtools", "x"}}, {{"debughooks", ""}, {"marketingtools", ""}, {"alwaysmouse", ""}}},
      {{{"basedir", "mine"}}, {{"basedir", "mine"}}},
  };
  for (const Case& c : cases) {
    switches.Clear();
    Set(c.given);
    paAddStartupSwitches(switches, codeName);
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(ValueOf(name), value) << name << " with " << (c.given.empty() ? "nothing" : c.given[0].first);
    }
  }
}

TEST_F(StartupSwitchesTest, PackFlagsAndStandalone) {
  struct Case {
    Switches given;
    bool noMode, usePacks;
    int32_t remoteScripts;
    bool standalone;
  };
  const std::vector<Case> cases = {
      {{}, true, true, 0, false},
      {{{"mode", "dev"}}, false, false, 0, false},
      {{{"mode", "dev"}, {"usepak", ""}}, false, true, 0, false},
      {{{"usepak", ""}, {"remotescripts", ""}, {"standalone", ""}}, true, true, paStartupFlags::kRemoteScriptsOn, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    switches.Clear();
    Set(cases[i].given);
    const paStartupFlags flags = Read();
    EXPECT_EQ(flags.noMode, cases[i].noMode) << i;
    EXPECT_EQ(flags.usePacks, cases[i].usePacks) << i;
    EXPECT_EQ(flags.remoteScripts, cases[i].remoteScripts) << i;
    EXPECT_EQ(flags.standalone, cases[i].standalone) << i;
  }
}

TEST_F(StartupSwitchesTest, GameId) {
  const int32_t hashed = static_cast<int32_t>(paFnvHashStringLower("decider"));
  const std::vector<std::pair<const char*, int32_t>> cases = {
      {nullptr, 1000}, {"0", hashed}, {"42", 42}, {"-7", -7},
      // Not a number inside 32 bits: as if absent.
      {"abc", 1000}, {"12x", 1000}, {"4294967296", 1000}, {"", 1000},
  };
  for (const auto& [value, expected] : cases) {
    switches.Clear();
    if (value) switches.SetArgView("gameid", value);
    EXPECT_EQ(Read().gameId, expected) << (value ? value : "absent");
  }
  EXPECT_EQ(paResolveGameId(0, "DECIDER"), hashed) << "the hash ignores letter case";
}

TEST_F(StartupSwitchesTest, FoldersAndAddresses) {
  paStartupFlags flags = Read();
  EXPECT_STREQ(flags.workingDirectory.GetText(), "");
  EXPECT_STREQ(flags.hostAddress.GetText(), "127.0.0.1");
  EXPECT_STREQ(flags.syncAddress.GetText(), "");

  Set({{"workingdir", "/w"}, {"hostip", "10.0.0.1"}});
  flags = Read();
  EXPECT_STREQ(flags.workingDirectory.GetText(), "/w");
  EXPECT_STREQ(flags.syncDirectory.GetText(), "/w");
  EXPECT_STREQ(flags.syncAddress.GetText(), "10.0.0.1");
  EXPECT_STREQ(flags.hostAddress.GetText(), "127.0.0.1") << "no sync client: the local host";

  Set({{"qrsyncdir", "/s"}, {"qrsyncip", "10.0.0.2"}, {"qrsync", ""}});
  flags = Read();
  EXPECT_STREQ(flags.syncDirectory.GetText(), "/s");
  EXPECT_STREQ(flags.syncAddress.GetText(), "10.0.0.2");
  EXPECT_STREQ(flags.hostAddress.GetText(), "10.0.0.1");
}

TEST(SwitchIntegerTest, WholeValuesOnly) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"0", true}, {"-12", true}, {"+5", true}, {"9223372036854775807", true}, {"9223372036854775808", false},
      {"", false}, {nullptr, false}, {" 5", false}, {"5 ", false}, {"1e3", false}, {"-", false},
  };
  for (const auto& [text, ok] : cases) {
    int64_t value = -1;
    EXPECT_EQ(paParseSwitchInteger(text, &value), ok) << (text ? text : "null");
  }
}

}  // namespace
