#include "engine/app/entry.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/environment.h"
#include "engine/app/steam_client_library.h"
#include "engine/assets/platform/test_game_constants.h"
#include "platform/steam/steam_api_flat.h"
#include "platform/windows/message_box.h"
#include "platform/windows/named_mutex.h"
#include "platform/windows/process.h"
#include "platform/windows/shell_execute.h"

namespace {

namespace fs = std::filesystem;

// What the last run's switches held right before the engine was built.
std::string g_safeMode;
int32_t g_switchCount = 0;

void AllowSecondInstance(paEnvironment& switches) { switches.SetArgView("multiInst", ""); }
void RecordSwitches(paEnvironment& switches) {
  const paString* safeMode = switches.FindArg("safeMode");
  g_safeMode = safeMode ? safeMode->GetText() : "<absent>";
  g_switchCount = switches.GetCount();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The title constants of the tests, with the code name under which the
// project's data set keeps its scripts.
class EntryTestConstants : public paTestGameConstants {
 public:
  paString GetCodeName() const override { return paString::FromCString(DECIDER_TEST_CODE_NAME); }
};

// Every run gets a user data folder of its own, and the offline Steam
// library from the build; it runs from the build folder, where the
// program's data set is.
class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousFolder = fs::current_path();
    fs::current_path(DECIDER_TEST_BUILD_FOLDER);
    char pattern[] = "/tmp/decider_entry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    m_folder = m_root / "Decider";
    platform::message_box_control::Reset();
    platform::shell_execute_control::Reset();
    g_safeMode.clear();
    m_settings.steamFolder = DECIDER_TEST_STEAM_FOLDER;
    m_settings.presetSwitches = AllowSecondInstance;
    m_settings.beforeEngine = RecordSwitches;
  }
  void TearDown() override {
    fs::current_path(m_previousFolder);
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(m_root);
    platform::message_box_control::Reset();
    paSteamClientLibrary::Unload();
  }

  int Run() { return WinMain(m_constants, m_settings); }

  EntryTestConstants m_constants;
  paEntrySettings m_settings;
  fs::path m_root;
  fs::path m_folder;
  fs::path m_previousFolder;
};

TEST_F(EntryTest, ACleanRunRemovesItsMarkerAndALeftoverOneMeansSafeMode) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_safeMode, "<absent>");
  EXPECT_FALSE(fs::exists(m_folder / "a.dat")) << "a clean exit deletes the marker";
  EXPECT_GE(g_switchCount, 3) << "earlyaccess, earlyaccesssub, multiInst";

  // The last run died: its marker is still there.
  std::ofstream(m_folder / "a.dat").put('x');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_safeMode, "");
  EXPECT_FALSE(fs::exists(m_folder / "a.dat"));
}

TEST_F(EntryTest, TheHardwareReportHoldsTheFailureLineWithTheQuotedPath) {
  EXPECT_EQ(Run(), 0);
  const std::string reportPath = m_root.string() + "\\Decider\\dx.dat";
  EXPECT_EQ(ReadFile(m_folder / "dx.dat"),
            "Shell execute dxdiag.exe  /t \"" + reportPath + "\" failed, err:2");
  const platform::shell_execute_control::Request request = platform::shell_execute_control::LastRequest();
  EXPECT_EQ(platform::shell_execute_control::RequestCount(), 1);
  EXPECT_EQ(request.file, std::string(platform::kSystemToolFolder) + "/dxdiag.exe") << "never a bare name";
  EXPECT_EQ(request.parameters, " /t \"" + reportPath + "\"");
  EXPECT_EQ(request.showCommand, platform::kShowMinimisedNoActivate);
}

TEST(HardwareReportParameters, QuotedAndRefusedWhenTheyCannotBe) {
  char parameters[64];
  ASSERT_TRUE(paFormatHardwareReportParameters("/home/a b/dx.dat", parameters, sizeof(parameters)));
  EXPECT_STREQ(parameters, " /t \"/home/a b/dx.dat\"");
  EXPECT_FALSE(paFormatHardwareReportParameters("/x\" /evil \"y", parameters, sizeof(parameters)));
  EXPECT_FALSE(paFormatHardwareReportParameters(std::string(100, 'a').c_str(), parameters, sizeof(parameters)));
}

TEST(InstanceGuardName, TheFileNameWithBlanksAsUnderscores) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/opt/games/decider", "decider"},
      {"/opt/my games/the game v2", "the_game_v2"},
      {"C:\\Games\\Deci der.exe", "Deci_der.exe"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char name[261];
    paInstanceGuardName(c.path, name, sizeof(name));
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST_F(EntryTest, ASecondInstanceIsToldAndEndsWithMinusOne) {
  // The first instance: a child process holding the guard of this program's
  // name until the pipe closes.
  char path[1024];
  ASSERT_GT(platform::GetModuleFileName(path, sizeof(path)), 0);
  char name[261];
  paInstanceGuardName(path, name, sizeof(name));
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(toChild[1]);
    close(fromChild[0]);
    platform::NamedMutexHandle mutex = platform::CreateNamedMutex(name);
    const char held = platform::WaitNamedMutex(mutex) == platform::kWaitObject0 ? 'y' : 'n';
    if (write(fromChild[1], &held, 1) != 1) _exit(2);
    char ignored;
    while (read(toChild[0], &ignored, 1) > 0) {
    }
    _exit(0);
  }
  close(toChild[0]);
  close(fromChild[1]);
  char held = 0;
  ASSERT_EQ(read(fromChild[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');

  m_settings.presetSwitches = nullptr;  // the default switches: guarded
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(platform::message_box_control::ShownCount(), 1);
  EXPECT_EQ(platform::message_box_control::LastShown().text, "An instance of the game is already running");
  EXPECT_EQ(platform::message_box_control::LastShown().caption, "ALERT");
  EXPECT_TRUE(fs::exists(m_folder / "a.dat")) << "the refused run leaves the marker";

  // A guard dies with its process: once the first instance ends, a run goes
  // ahead (in safe mode, as the marker was left).
  close(toChild[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(fromChild[0]);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_safeMode, "");
  EXPECT_FALSE(fs::exists(m_folder / "a.dat"));
}

TEST_F(EntryTest, AFailedSteamStartUpAsksAgainUntilCancelled) {
  paSteamClientLibrary::LoadFrom(DECIDER_TEST_STEAM_FOLDER);
  auto failInit = reinterpret_cast<SteamOfflineFailInitFunction>(
      dlsym(paSteamClientLibrary::GetHandle(), "SteamOffline_FailInit"));
  ASSERT_NE(failInit, nullptr);
  failInit("Steam is not running");

  platform::message_box_control::ScriptNextAnswer(platform::MessageBoxAnswer::Ok);  // try again once
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(platform::message_box_control::ShownCount(), 2);
  EXPECT_EQ(platform::message_box_control::LastShown().text, "Steam is not running");
  EXPECT_EQ(platform::message_box_control::LastShown().caption, "Alert - Press OK to ignore, Cancel to break");
  EXPECT_EQ(g_safeMode, "") << "never reached the engine";
  EXPECT_FALSE(fs::exists(m_folder / "a.dat"));
  failInit(nullptr);
}

TEST_F(EntryTest, ASteamRunStartsAndStopsTheLibrary) {
  EXPECT_EQ(Run(), 0);
  auto isStarted = reinterpret_cast<SteamOfflineIsStartedFunction>(
      dlsym(paSteamClientLibrary::GetHandle(), "SteamOffline_IsStarted"));
  ASSERT_NE(isStarted, nullptr);
  EXPECT_FALSE(isStarted()) << "shut down at exit";
}

using EntryDeathTest = EntryTest;

TEST_F(EntryDeathTest, ASteamLibraryMissingAnEntryPointIsFatal) {
  m_settings.steamFolder = DECIDER_TEST_INCOMPLETE_STEAM_FOLDER;
  EXPECT_EXIT(Run(), ::testing::KilledBySignal(SIGABRT), "Failed to load all functions");
}

}  // namespace
