#include "engine/app/resource_managers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine_file_systems.h"
#include "engine/app/resource_shut_down.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/assets/platform/streaming_install_manager.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/test_switches.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

using Kind = paEngineResourceManagers::Kind;

// Hashed data packs holding the animation-unit set and one dialogue blob.
class ResourcePacks {
 public:
  ResourcePacks() {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    pool = std::make_unique<paJobPool>(1);
    files.SetRoot(folder.Path().c_str());
    paBlobSetWriter writer(folder.Path(), true);
    const uint8_t units[4] = {1, 2, 3, 4};
    const char lines[] = "umpire lines";
    EXPECT_TRUE(writer.Add(paEngineResourceManagers::kAnimUnitSet, {units, 4, paBlobPartEncoding::Raw}));
    EXPECT_TRUE(writer.Add("dialogue/umpire.dialogue", {lines, sizeof(lines), paBlobPartEncoding::Raw}));
    EXPECT_TRUE(writer.WriteBlobSet("data-0.blobset.pc"));
    blobs = std::make_unique<paBlobManager>(&files, true, pool.get());
    EXPECT_TRUE(blobs->AddBlobset("data-0.blobset.pc"));
  }
  ~ResourcePacks() {
    blobs.reset();
    pool.reset();
    paSetMainThreadId(0);
  }

  paTestFolder folder;
  paLocalFileSystem files;
  std::unique_ptr<paJobPool> pool;
  std::unique_ptr<paBlobManager> blobs;
};

// Runs the frame's update on every manager until nothing is in flight.
void UpdateUntilIdle(const paEngineResourceManagers& managers) {
  paFrameContext frame;
  for (int32_t round = 0; round < 100000; ++round) {
    bool idle = true;
    for (int32_t i = 0; i < Kind::kKindCount; ++i) {
      paIEngineService* service = managers.GetService(static_cast<Kind>(i));
      service->OnFrame(paFrameCall::Update, frame);
      idle = idle && service->IsIdle();
    }
    if (idle) return;
    platform::Sleep(0);
  }
  FAIL() << "loads did not finish";
}

TEST(ResourceManagersTest, EightManagersInOrderWithTheirNamesMonitorOrderAndTheUnitSet) {
  ResourcePacks packs;
  CAssetLoadMonitor monitor;
  paEngineResourceManagers managers;
  ASSERT_TRUE(managers.Create(packs.blobs.get(), nullptr, &monitor));
  EXPECT_FALSE(managers.Create(packs.blobs.get(), nullptr, &monitor)) << "once only";

  const std::vector<std::vector<std::string>> expected = {
      {"DialogueManager", "paDialogueManager", "dialogueManager"},
      {"AnimationManager", "paAnimationManager", "animationManager"},
      {"MotionSetManager", "paMotionSetManager", "motionSetManager"},
      {"ActionManager", "paActionSetManager", "actionSetManager"},
      {"MovementManager", "paNaturalMovementManager", "naturalMovementManager"},
      {"AnimUnitManager", "paAnimUnitManager", "animUnitManager"},
      {"InfoGridManager", "paInfoGridManager", "infoGridManager"},
      {"CollisionBlobLoader", "paCollisionBlobLoader", "collisionBlobLoader"},
  };
  for (int32_t i = 0; i < Kind::kKindCount; ++i) {
    const auto kind = static_cast<Kind>(i);
    paResourceManager* manager = managers.Get(kind);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetConstructionName().GetText(), expected[i][0]);
    EXPECT_EQ(manager->GetName(), expected[i][1]);
    EXPECT_EQ(paEngineResourceManagers::ServiceNameOf(kind), expected[i][2]);
    EXPECT_EQ(static_cast<paResourceManagerService*>(managers.GetService(kind))->GetManager(), manager);
  }
  EXPECT_NE(dynamic_cast<CAnnouncerManager*>(managers.Get(Kind::Dialogue)), nullptr);

  const Kind monitorOrder[] = {Kind::Dialogue,        Kind::Animation, Kind::MotionSet,     Kind::ActionSet,
                               Kind::NaturalMovement, Kind::AnimUnit,  Kind::CollisionBlob, Kind::InfoGrid};
  ASSERT_EQ(monitor.GetCount(), 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(monitor.GetSource(i), managers.Get(monitorOrder[i])) << i;

  ASSERT_NE(managers.GetAnimUnitSet(), nullptr);
  EXPECT_EQ(managers.Get(Kind::AnimUnit)->GetReferenceCount(paEngineResourceManagers::kAnimUnitSet), 1);
  UpdateUntilIdle(managers);
  EXPECT_TRUE(managers.Get(Kind::AnimUnit)->IsLoaded(paEngineResourceManagers::kAnimUnitSet));
  auto* units = static_cast<paPlainDataResource*>(managers.GetAnimUnitSet());
  ASSERT_TRUE(units->IsFinishedLoading());
  EXPECT_EQ(static_cast<const uint8_t*>(units->GetData())[3], 4);

  managers.Destroy();
  EXPECT_FALSE(managers.IsCreated());
  EXPECT_EQ(managers.GetAnimUnitSet(), nullptr);
  for (int32_t i = 0; i < Kind::kKindCount; ++i) {
    EXPECT_EQ(managers.Get(static_cast<Kind>(i)), nullptr);
    EXPECT_EQ(managers.GetService(static_cast<Kind>(i)), nullptr);
  }
  managers.Destroy();
}

TEST(ResourceManagersTest, DestroyWhileReadsAreInFlightWaitsForThem) {
  ResourcePacks packs;
  paEngineResourceManagers managers;
  ASSERT_TRUE(managers.Create(packs.blobs.get(), nullptr, nullptr));
  static_cast<void>(managers.GetDialogueManager()->Load("dialogue/umpire.dialogue"));
  // A read still writing into a freed buffer would show in the sanitizer build.
  managers.Destroy();
  EXPECT_FALSE(managers.IsCreated());
}

class AnnouncerManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(AnnouncerManagerLuaTest, ScriptsLoadAndUnloadDialogueAndAMissingNameIsALuaError) {
  ResourcePacks packs;
  CAnnouncerManager dialogue(packs.blobs.get(), nullptr);
  SetGlobalObject("dialogue", *paLuaClassOf<CAnnouncerManager>::Record(), &dialogue);
  ASSERT_TRUE(Runs("lines = dialogue:load('dialogue/umpire.dialogue'); again = dialogue:load('Dialogue/Umpire.dialogue')"));
  EXPECT_EQ(dialogue.GetReferenceCount("dialogue/umpire.dialogue"), 2);
  EXPECT_TRUE(Runs("assert(lines == again)"));
  ExpectErrors({{"dialogue:load('dialogue/none.dialogue')", "no dialogue data named 'dialogue/none.dialogue'"},
                {"dialogue:load()", "string expected"},
                {"dialogue:unload(42)", ""}});
  ASSERT_TRUE(Runs("dialogue:unload(lines); dialogue:unload(again)"));
  EXPECT_EQ(dialogue.GetReferenceCount("dialogue/umpire.dialogue"), 0);
  EXPECT_TRUE(Fails("CAnnouncerManager()", ""));
}

}  // namespace

namespace {

TEST(ResourceShutDownTest, TearsEverythingDownInOrderAndASecondCallFindsNothing) {
  ResourcePacks packs;
  TestSwitches switches;
  switches.values["workingdir"] = packs.folder.Path();
  paScopedDataHome home{packs.folder / "home"};
  paEngineFileSystems files;
  files.Start(switches, nullptr, paString::FromCString("Decider"));
  paEngineResourceManagers managers;
  ASSERT_TRUE(managers.Create(packs.blobs.get(), nullptr, nullptr));
  auto memFiles = std::make_unique<paMemFileSystem>(packs.blobs.get(), files.GetWorkingFolderFileSystem(),
                                                    packs.pool.get(), nullptr);
  auto install = std::make_unique<CStreamingInstallManager>(0);
  install->Start(switches);

  const paResourceServices services{&memFiles, &files, &install, &managers, &packs.blobs};
  paDestroyResourceManagers(services);
  EXPECT_EQ(memFiles, nullptr);
  EXPECT_EQ(files.GetAsyncFileSystem(), nullptr);
  EXPECT_EQ(files.GetPersistentStorage(), nullptr);
  EXPECT_EQ(install, nullptr);
  EXPECT_FALSE(managers.IsCreated());
  EXPECT_EQ(packs.blobs, nullptr);
  EXPECT_EQ(files.GetWorkingFolderFileSystem(), nullptr);
  paDestroyResourceManagers(services);
  paDestroyResourceManagers(paResourceServices{});
}

}  // namespace
