#include "engine/app/startup_extension.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/engine_services.h"
#include "engine/app/entry.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/service_map.h"
#include "engine/app/steam_client_library.h"
#include "engine/assets/platform/test_game_constants.h"
#include "platform/windows/message_box.h"
#include "platform/windows/thread.h"

namespace {

namespace fs = std::filesystem;

// One call an extension received: which, on which thread, and what the
// thread found then.
struct Call {
  std::string what;
  uint32_t thread;
  // Whether "InitThread" (the thread of the first point) was still alive.
  bool initThreadAlive;
};

std::vector<Call> g_calls;
uint32_t g_initThread = 0;

bool IsThreadAlive(uint32_t thread) {
  return thread != 0 && fs::exists("/proc/self/task/" + std::to_string(thread));
}

const char* PointName(paStartupExtensionPoint point) {
  switch (point) {
    case paStartupExtensionPoint::InputDevices: return "InputDevices";
    case paStartupExtensionPoint::ControlManager: return "ControlManager";
    case paStartupExtensionPoint::InputDefinitions: return "InputDefinitions";
  }
  return "?";
}

// An extension that records its calls; it can fail at one point, enters
// one service and fills one slot with a stand-in.
class RecordingExtension final : public paIStartupExtension, public paIEngineService {
 public:
  RecordingExtension(const char* name, int32_t failAt = -1) : m_name(name), m_failAt(failAt) {}

  bool OnInitThreadPoint(paStartupExtensionPoint point, const paInitThreadContext&) override {
    if (g_initThread == 0) g_initThread = platform::GetCurrentThreadId();
    Record(PointName(point));
    return static_cast<int32_t>(point) != m_failAt;
  }
  void EnterServices(paServiceMap& map) override {
    map.Set(m_name, this);
    Record("EnterServices");
  }
  void HandOver(paEngineServices& slots) override {
    if (!slots.wrinkleMapDataProvider) slots.wrinkleMapDataProvider = this;
    Record("HandOver");
  }
  void Shutdown(paEngineServices& slots) override {
    m_slotClearedFirst = slots.wrinkleMapDataProvider == nullptr;
    Record("Shutdown");
  }
  void OnFrame(paFrameCall, const paFrameContext&) override {}

  bool m_slotClearedFirst = false;

 private:
  void Record(const char* what) {
    g_calls.push_back({std::string(m_name) + "." + what, platform::GetCurrentThreadId(), IsThreadAlive(g_initThread)});
  }

  const char* m_name;
  int32_t m_failAt;
};

const char* g_forcedStage = nullptr;

void PresetSwitches(paEnvironment& switches) {
  switches.SetArgView("multiInst", "");
  if (g_forcedStage) switches.SetArgView("initforceexit", g_forcedStage);
}

class TestConstants : public paTestGameConstants {
 public:
  paString GetCodeName() const override { return paString::FromCString(DECIDER_TEST_CODE_NAME); }
};

// Whole runs of the program's entry on the project's data set, with two
// recording extensions in the list.
class StartupExtensionRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousFolder = fs::current_path();
    fs::current_path(DECIDER_TEST_BUILD_FOLDER);
    char pattern[] = "/tmp/decider_extension_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    platform::message_box_control::Reset();
    g_calls.clear();
    g_initThread = 0;
    g_forcedStage = nullptr;
  }
  void TearDown() override {
    fs::current_path(m_previousFolder);
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(m_root);
    paSteamClientLibrary::Unload();
  }

  int Run(RecordingExtension& first, RecordingExtension& second) {
    paStartupExtensions extensions;
    EXPECT_TRUE(extensions.Add(&first));
    EXPECT_TRUE(extensions.Add(&second));
    paEntrySettings settings;
    settings.steamFolder = DECIDER_TEST_STEAM_FOLDER;
    settings.presetSwitches = PresetSwitches;
    settings.extensions = &extensions;
    return WinMain(m_constants, settings);
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const Call& call : g_calls) names.push_back(call.what);
    return names;
  }

  TestConstants m_constants;
  fs::path m_root;
  fs::path m_previousFolder;
};

TEST_F(StartupExtensionRunTest, AFullRunCallsEveryPointInOrderAndHandsOverOnlyAfterTheJoin) {
  RecordingExtension a("a");
  RecordingExtension b("b");
  EXPECT_EQ(Run(a, b), 0);
  const std::vector<std::string> expected = {
      "a.InputDevices",     "b.InputDevices",     "a.ControlManager", "b.ControlManager",
      "a.InputDefinitions", "b.InputDefinitions", "a.EnterServices",  "b.EnterServices",
      "a.HandOver",         "b.HandOver",         "a.Shutdown",       "b.Shutdown",
  };
  ASSERT_EQ(Names(), expected);
  const uint32_t mainThread = platform::GetCurrentThreadId();
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(g_calls[i].thread, g_initThread) << g_calls[i].what;
  EXPECT_NE(g_initThread, mainThread);
  for (size_t i = 8; i < g_calls.size(); ++i) {
    EXPECT_EQ(g_calls[i].thread, mainThread) << g_calls[i].what;
    EXPECT_FALSE(g_calls[i].initThreadAlive) << g_calls[i].what << ": \"InitThread\" has been joined";
  }
  EXPECT_TRUE(a.m_slotClearedFirst) << "the frame's slots are empty before the services go";
}

TEST_F(StartupExtensionRunTest, AStartUpThatStopsHalfWayStillShutsEveryExtensionDown) {
  struct Case {
    const char* forcedStage;
    int32_t failAt;  // the point at which extension "a" fails, or -1
    std::vector<std::string> calls;
  } cases[] = {
      {"0", -1, {"a.InputDevices", "b.InputDevices", "a.Shutdown", "b.Shutdown"}},
      {"3", -1, {"a.InputDevices", "b.InputDevices", "a.ControlManager", "b.ControlManager", "a.Shutdown",
                 "b.Shutdown"}},
      {"7", -1, {"a.InputDevices", "b.InputDevices", "a.ControlManager", "b.ControlManager", "a.InputDefinitions",
                 "b.InputDefinitions", "a.EnterServices", "b.EnterServices", "a.Shutdown", "b.Shutdown"}},
      // A point that fails stops start-up at once: the next extension is
      // not called there.
      {nullptr, static_cast<int32_t>(paStartupExtensionPoint::ControlManager),
       {"a.InputDevices", "b.InputDevices", "a.ControlManager", "a.Shutdown", "b.Shutdown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forcedStage ? c.forcedStage : "failing extension");
    g_calls.clear();
    g_initThread = 0;
    g_forcedStage = c.forcedStage;
    RecordingExtension a("a", c.failAt);
    RecordingExtension b("b");
    Run(a, b);
    EXPECT_EQ(Names(), c.calls);
  }
}

// The window's device-change message reaches the input device manager's slot.
TEST(StartupExtensionWiring, ADeviceChangeGoesToTheInputDeviceManager) {
  struct Service final : paIEngineService {
    void OnFrame(paFrameCall call, const paFrameContext&) override { calls.push_back(call); }
    std::vector<paFrameCall> calls;
  } devices;
  paGameEngine engine;
  engine.OnDeviceChange();  // no manager: only counted
  engine.GetServices().inputDeviceManager = &devices;
  engine.OnDeviceChange();
  EXPECT_EQ(engine.GetDeviceChangeCount(), 2);
  EXPECT_EQ(devices.calls, std::vector<paFrameCall>{paFrameCall::DeviceChange});
  engine.GetServices() = paEngineServices{};
}

}  // namespace
