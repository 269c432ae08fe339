#include "engine/assets/platform/streaming_install_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/platform/platform_install_monitor.h"
#include "engine/assets/platform/streaming_install_manager_lua.h"
#include "engine/core/runtime/test_switches.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/gdk/package_installation_control.h"

namespace package_control = platform::gdk::package_control;

namespace {

constexpr uint8_t kSteamOnlineType = 3;
constexpr uint8_t kWindowsStoreOnlineType = 4;

paTime Seconds(int64_t seconds) { return paTime::FromMicroseconds(seconds * paTime::kMicrosecondsPerSecond); }

// ---------------------------------------------------------------------------
// The timed install

TEST(TimedInstall, TenSecondsOverOneSecondStepsRiseByTenAndCompleteAtTheTenth) {
  TestSwitches switches;
  switches.values["playgo"] = "10";
  CStreamingInstallManager install(kSteamOnlineType);
  install.Start(switches);
  EXPECT_FALSE(install.Update(paTime::Zero()));
  EXPECT_EQ(install.GetPercentComplete(), 0);

  for (int32_t step = 1; step <= 10; ++step) {
    EXPECT_FALSE(install.IsInstallationComplete()) << "before step " << step;
    EXPECT_FALSE(install.Update(Seconds(1))) << "the timed install never asks to stop updating";
    EXPECT_EQ(install.GetPercentComplete(), step * 10);
  }
  EXPECT_TRUE(install.IsInstallationComplete());
  install.Update(Seconds(1));
  EXPECT_EQ(install.GetPercentComplete(), 100) << "remaining stays at 0";
}

TEST(TimedInstall, SwitchValuesAndOnlineTypesThatFinishAtOnce) {
  struct Case {
    const char* name;
    std::optional<std::string> playgo;
    uint8_t onlineType;
    bool completeAtStart;  // before the first update
  };
  const Case cases[] = {
      // A platform install is pending throughout, but only "windowsStore"
      // watches it.
      {"no switch", std::nullopt, kSteamOnlineType, true},
      {"empty value", "", 1, true},
      {"letters read as 0", "abc", kSteamOnlineType, true},
      {"negative: complete after the first update", "-5", kSteamOnlineType, false},
  };
  package_control::Reset();
  package_control::AddPendingChunk(1001, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSwitches switches;
    if (c.playgo) switches.values["playgo"] = *c.playgo;
    CStreamingInstallManager install(c.onlineType);
    install.Start(switches);
    EXPECT_EQ(install.IsInstallationComplete(), c.completeAtStart);
    EXPECT_FALSE(install.Update(paTime::Zero()));
    EXPECT_TRUE(install.IsInstallationComplete());
    EXPECT_EQ(install.GetPercentComplete(), 100);
  }
  EXPECT_EQ(package_control::OpenMonitorCount(), 0);
  package_control::Reset();
}

TEST(TimedInstall, ReadingStopsAtTheFirstNonDigit) {
  TestSwitches switches;
  switches.values["playgo"] = "4s2";
  CStreamingInstallManager install(kSteamOnlineType);
  install.Start(switches);
  install.Update(Seconds(1));
  EXPECT_EQ(install.GetPercentComplete(), 25);
  install.Update(Seconds(3));
  EXPECT_TRUE(install.IsInstallationComplete());
}

// ---------------------------------------------------------------------------
// The platform's monitor

class PlatformInstallTest : public ::testing::Test {
 protected:
  void SetUp() override { package_control::Reset(); }
  void TearDown() override {
    m_install.reset();
    EXPECT_EQ(package_control::OpenMonitorCount(), 0) << "every monitor is closed";
    package_control::Reset();
  }

  CStreamingInstallManager& Start() {
    m_install.emplace(kWindowsStoreOnlineType);
    m_install->Start(m_switches);
    return *m_install;
  }

  TestSwitches m_switches;
  std::optional<CStreamingInstallManager> m_install;
};

TEST_F(PlatformInstallTest, NothingLeftToInstallOrNoPackageIsCompleteAtStart) {
  for (const bool packaged : {true, false}) {
    SCOPED_TRACE(packaged ? "packaged" : "no package");
    package_control::Reset();
    if (!packaged) package_control::SetUnpackaged();
    // The "playgo" switch belongs to the timed install only.
    m_switches.values["playgo"] = "10";
    CStreamingInstallManager& install = Start();
    EXPECT_TRUE(install.IsInstallationComplete());
    EXPECT_TRUE(install.Update(paTime::Zero()));
    EXPECT_EQ(package_control::OpenMonitorCount(), 0);
  }
}

TEST_F(PlatformInstallTest, ProgressArrivesThroughUpdateAndCompletesWithTheWatchedChunks) {
  package_control::AddPendingChunk(1001, 400);
  package_control::AddPendingChunk(1002, 600);
  package_control::AddPendingChunk(1003, 1000);  // not watched
  CStreamingInstallManager& install = Start();
  EXPECT_EQ(package_control::LastMonitorUpdateInterval(), 1000u);
  EXPECT_FALSE(install.Update(paTime::Zero()));
  EXPECT_FALSE(install.IsInstallationComplete());
  EXPECT_EQ(install.GetPercentComplete(), 0);

  package_control::InstallBytes(1001, 250);
  package_control::InstallBytes(1003, 1000);
  EXPECT_EQ(install.GetPercentComplete(), 0) << "progress waits for the update's dispatch";
  EXPECT_FALSE(install.Update(Seconds(1)));
  EXPECT_EQ(install.GetPercentComplete(), 25);

  package_control::InstallBytes(1002, 599);
  EXPECT_FALSE(install.Update(Seconds(1)));
  EXPECT_EQ(install.GetPercentComplete(), 84) << "849 of 1000 bytes, truncated";

  package_control::InstallBytes(1001, 150);
  package_control::InstallBytes(1002, 1);
  EXPECT_TRUE(install.Update(Seconds(1)));
  EXPECT_TRUE(install.IsInstallationComplete());
  EXPECT_EQ(install.GetPercentComplete(), 100);
  EXPECT_EQ(package_control::OpenMonitorCount(), 0) << "the monitor closes on completion";
  EXPECT_TRUE(install.Update(Seconds(1)));
}

TEST_F(PlatformInstallTest, FullBytesWithoutTheCompletedFlagStayIncompleteAndZeroOfZeroIsAHundred) {
  package_control::HoldCompletion(true);
  package_control::AddPendingChunk(1001, 0);
  CStreamingInstallManager& install = Start();
  package_control::InstallBytes(1001, 0);
  EXPECT_FALSE(install.Update(paTime::Zero()));
  EXPECT_EQ(install.GetPercentComplete(), 100);
  EXPECT_FALSE(install.IsInstallationComplete());

  package_control::HoldCompletion(false);
  EXPECT_TRUE(install.Update(Seconds(1)));
  EXPECT_TRUE(install.IsInstallationComplete());
}

TEST_F(PlatformInstallTest, AFailedRegistrationClosesTheMonitorAndLeavesTheInstallIncomplete) {
  package_control::AddPendingChunk(1001, 100);
  package_control::FailNextRegistration();
  CStreamingInstallManager& install = Start();
  EXPECT_EQ(package_control::OpenMonitorCount(), 0);
  package_control::InstallBytes(1001, 100);
  for (int32_t frame = 0; frame < 3; ++frame) EXPECT_FALSE(install.Update(Seconds(1)));
  EXPECT_FALSE(install.IsInstallationComplete());
  EXPECT_EQ(install.GetPercentComplete(), 0);
}

TEST_F(PlatformInstallTest, StopClosesTheMonitorAndDropsProgressStillWaiting) {
  package_control::AddPendingChunk(1001, 100);
  CStreamingInstallManager& install = Start();
  package_control::InstallBytes(1001, 50);
  install.Stop();
  EXPECT_EQ(package_control::OpenMonitorCount(), 0);
  EXPECT_TRUE(install.IsInstallationComplete()) << "a stopped monitor watches nothing";
  EXPECT_FALSE(install.Update(Seconds(1))) << "nor reports through an update";
  EXPECT_EQ(install.GetPercentComplete(), 0);
  install.Stop();  // a second stop does nothing
}

// ---------------------------------------------------------------------------
// Script face

class StreamingInstallScriptTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("install", *paLua::GetStreamingInstallManagerRecord(), &m_install);
  }

  CStreamingInstallManager m_install{kSteamOnlineType};
};

TEST_F(StreamingInstallScriptTest, GettersAnswerTheManagersState) {
  TestSwitches switches;
  switches.values["playgo"] = "10";
  m_install.Start(switches);
  m_install.Update(Seconds(3));
  EXPECT_TRUE(Returns("return install:getPercentComplete(), install:isInstallationComplete()", {30, false}));
  m_install.Update(Seconds(7));
  EXPECT_TRUE(Returns("return install:getPercentComplete(), install:isInstallationComplete()", {100, true}));
}

TEST_F(StreamingInstallScriptTest, ScriptsCannotMakeOneAndMethodsCheckSelf) {
  EXPECT_TRUE(Fails("CStreamingInstallManager()", "attempt to call"));
  EXPECT_TRUE(Fails("install.getPercentComplete(5)", "CStreamingInstallManager expected"));
  EXPECT_TRUE(Fails("CStreamingInstallManager.isInstallationComplete()", "CStreamingInstallManager expected"));
}

}  // namespace
