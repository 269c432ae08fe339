#include "engine/app/main_thread_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/app/app_version.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/legal_screens.h"
#include "engine/app/location_manager.h"
#include "engine/app/metric_delta_time.h"
#include "engine/app/net_platform.h"
#include "engine/app/resource_managers.h"
#include "engine/app/startup_services.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/uuid_generator.h"
#include "engine/panet/wire/marshaller.h"
#include "engine/assets/platform/test_game_constants.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

// An engine over a working folder whose data/ holds the packs start-up reads.
class MainThreadStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(mkdir((folder / "work").c_str(), 0755), 0);
    engine.Initialise();
    engine.SetSwitches(&switches);
    switches.SetArgView("workingdir", (folder / "work").c_str());
  }
  void TearDown() override {
    services.reset();
    EXPECT_EQ(chdir(previous), 0);
    paSetMainThreadId(0);
  }

  void WritePacks(const char* version) {
    ASSERT_EQ(mkdir((folder / "work/data").c_str(), 0755), 0);
    paBlobSetWriter writer(folder / "work/data", true);
    const uint8_t units[4] = {1, 2, 3, 4};
    ASSERT_TRUE(writer.Add(paEngineResourceManagers::kAnimUnitSet, {units, 4, paBlobPartEncoding::Raw}));
    ASSERT_TRUE(writer.Add(CVersion::kFileName, {version, static_cast<uint32_t>(strlen(version)), paBlobPartEncoding::Raw}));
    ASSERT_TRUE(writer.WriteBlobSet("data-0.blobset.pc"));
  }

  bool Run() { return paRunMainThreadStartup(engine, constants, nullptr, *services); }

  paTestFolder folder;
  paScopedDataHome home{folder / "home"};
  char previous[4096] = {};
  paTestGameConstants constants;
  paEnvironment switches;
  paGameEngine engine;
  // Goes before the engine, whose file systems it reads through.
  std::unique_ptr<paStartupServices> services = std::make_unique<paStartupServices>();
};

TEST_F(MainThreadStartupTest, AFullRunFillsTheRecordTheFrameSlotsAndTheInitContext) {
  WritePacks("0.23.0 decider-headless");
  switches.SetArgView("fpscap", "50");
  switches.SetArgView("overrideversion", "9.9 test");
  ASSERT_TRUE(Run());
  paStartupServices& made = *services;
  EXPECT_EQ(made.mainStartupStep, paMainStartupStep::Done);

  // Switches and decisions.
  EXPECT_TRUE(switches.ArgExists("retail"));
  EXPECT_STREQ(switches.FindArg("basedir")->GetText(), "/src") << "the test constants' code name is empty";
  EXPECT_EQ(made.flags.gameId, 1000);
  EXPECT_EQ(engine.GetFramePeriod(), 20'000);

  // Every main-thread service, in the frame's slots where it has one.
  ASSERT_NE(made.netPlatform, nullptr);
  EXPECT_EQ(made.netPlatform->GetPlatformType(), 0) << "no online type: the inert layer";
  ASSERT_NE(made.luaHeap, nullptr);
  EXPECT_STREQ(made.luaHeap->GetName(), "lua");
  EXPECT_STREQ(made.replayHeap->GetName(), "replay");
  EXPECT_EQ(engine.GetWindow(), made.window.get());
  ASSERT_NE(made.window, nullptr);
  ASSERT_NE(made.jobManager, nullptr);
  ASSERT_NE(made.resourceManagers, nullptr);
  EXPECT_TRUE(made.resourceManagers->IsCreated());
  EXPECT_EQ(engine.GetServices().dialogueManager,
            made.resourceManagers->GetService(paEngineResourceManagers::Dialogue));
  EXPECT_EQ(engine.GetServices().frameMetric, made.metricDeltaTime.get());
  EXPECT_EQ(engine.GetServices().legalScreens, made.legalScreens.get());
  EXPECT_EQ(made.legalScreens->GetTextureCount(), 0);
  ASSERT_NE(made.version, nullptr);
  EXPECT_STREQ(made.version->GetText(), "9.9 test") << "the override replaces what was read";
  EXPECT_NE(made.assetManager, nullptr);
  EXPECT_NE(made.marshaller, nullptr);
  EXPECT_NE(made.uuidGenerator, nullptr);
  EXPECT_NE(made.locationManager, nullptr);
  EXPECT_TRUE(engine.GetFileSystems().IsStarted());

  // The monitor watches the notifier, the memory file system, the eight
  // managers and the asset manager.
  EXPECT_EQ(made.assetLoadMonitor->GetCount(), 11);
  EXPECT_EQ(made.assetLoadMonitor->GetSource(0), made.assetNotifier.get());

  ASSERT_NE(made.initContext, nullptr);
  const paInitThreadContext& context = *made.initContext;
  EXPECT_EQ(context.assetManager, made.assetManager.get());
  EXPECT_EQ(context.jobManager, made.jobManager.get());
  EXPECT_EQ(context.blobManager, made.blobManager.get());
  EXPECT_EQ(context.memoryFileSystem, made.memFileSystem.get());
  EXPECT_EQ(context.fileSystem, made.memFileSystem.get());
  EXPECT_EQ(context.scriptFileSystem, made.memFileSystem.get());
  EXPECT_EQ(context.localFileSystem, static_cast<CFileSystem*>(engine.GetFileSystems().GetUnrootedFileSystem()));
  EXPECT_EQ(context.luaHeap, made.luaHeap);
  EXPECT_EQ(context.switches, &switches);
  EXPECT_STREQ(context.workingDirectory.GetText(), (folder / "work").c_str());
  EXPECT_TRUE(context.noMode);
  EXPECT_TRUE(context.usePacks);
}

TEST_F(MainThreadStartupTest, TheVersionIsReadFromThePacks) {
  WritePacks("0.23.0 decider-headless");
  ASSERT_TRUE(Run());
  EXPECT_STREQ(services->version->GetText(), "0.23.0 decider-headless");
  EXPECT_STREQ(services->version->GetPublicVersion().GetText(), "0.23.0");
}

TEST_F(MainThreadStartupTest, AMissingBlobSetFailsCleanlyWithWhatWasMadeKept) {
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Run());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("data-0.blobset.pc"), std::string::npos);
  EXPECT_EQ(services->mainStartupStep, paMainStartupStep::Resources);
  EXPECT_NE(services->jobManager, nullptr);
  EXPECT_NE(services->assetNotifier, nullptr);
  EXPECT_EQ(services->assetManager, nullptr);
  EXPECT_EQ(services->initContext, nullptr);
  // TearDown deletes the half-made record.
}

TEST_F(MainThreadStartupTest, AWorkingFolderThatCannotBeEnteredStopsStartUp) {
  switches.SetArgView("workingdir", (folder / "nowhere").c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Run());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot change the working directory to"),
            std::string::npos);
  EXPECT_EQ(services->mainStartupStep, paMainStartupStep::WorkingDirectory);
  EXPECT_EQ(services->window, nullptr);
  EXPECT_EQ(services->jobManager, nullptr);
}

}  // namespace
