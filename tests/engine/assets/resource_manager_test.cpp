#include "engine/assets/resource_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/blob_test_support.h"
#include "engine/assets/plain_data_resource.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// What the listener heard, in order: "+name" loaded, "-name" released
// ("-" alone for a record without a resource).
struct RecordingListener final : paAssetListener {
  int32_t OnAssetLoaded(CIAsset* asset) override {
    heard += "+" + std::string(asset->GetName()) + " ";
    return 0;
  }
  void OnAssetReleased(CIAsset* asset) override {
    heard += "-" + std::string(asset ? asset->GetName() : "") + " ";
  }
  std::string heard;
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    const paBlobPartEncoding compressed = paBlobPartEncoding::CompressedPieces;
    ASSERT_NO_FATAL_FAILURE(m_packs.WriteBlobs("set.blobset.pc", {{"data/a.bin", {paTestPart(m_bytesA, compressed), {}}},
                                                                  {"data/ärger.bin", {paTestPart(m_bytesB, compressed), {}}}}));
    m_manager = std::make_unique<paPlainDataManager>("ActionManager", m_blobs.get(), &m_listener);
  }
  void TearDown() override {
    m_files.Open();
    m_manager.reset();
  }

  // Updates until no read is pending; false after ten seconds.
  bool UpdateUntilDone() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_manager->GetPendingLoadCount() > 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      m_manager->Update();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  static bool Holds(paResource* resource, const paTestBytes& bytes) {
    const void* data = static_cast<paPlainDataResource*>(resource)->GetData();
    return data && memcmp(data, bytes.data(), bytes.size()) == 0;
  }

  paTestBlobPacks<paTestGatedFiles> m_packs{1, true};
  paTestFolder& m_folder = m_packs.folder;
  paTestGatedFiles& m_files = m_packs.files;
  std::unique_ptr<paBlobManager>& m_blobs = m_packs.blobs;
  RecordingListener m_listener;
  std::unique_ptr<paPlainDataManager> m_manager;
  const paTestBytes m_bytesA = paTestCompressible(300000);
  const paTestBytes m_bytesB = paTestNoise(1000);
};

TEST_F(ResourceManagerTest, LoadsBeforeTheReadEndsShareOneRecord) {
  EXPECT_STREQ(m_manager->GetName(), "paActionSetManager");
  paResource* first = m_manager->Load("data/a.bin");
  paResource* second = m_manager->Load("DATA/A.BIN");
  EXPECT_EQ(first, second);
  EXPECT_EQ(m_manager->GetPendingLoadCount(), 1);
  EXPECT_EQ(m_manager->GetReferenceCount("data/a.bin"), 2);
  EXPECT_FALSE(first->IsFinishedLoading());

  ASSERT_TRUE(UpdateUntilDone());
  EXPECT_TRUE(m_manager->IsLoaded("data/a.bin"));
  EXPECT_EQ(m_manager->GetReferenceCount("data/a.bin"), 2);
  EXPECT_TRUE(Holds(first, m_bytesA));
  EXPECT_EQ(m_listener.heard, "+data/a.bin ");
  EXPECT_EQ(m_manager->Load("Data/A.bin"), first) << "a loaded name costs no read";
  EXPECT_EQ(m_manager->GetPendingLoadCount(), 0);

  // Unloading a loaded resource tells the listener nothing.
  for (int i = 0; i < 3; ++i) m_manager->Unload(first);
  EXPECT_FALSE(m_manager->IsLoaded("data/a.bin"));
  EXPECT_EQ(m_listener.heard, "+data/a.bin ");
  EXPECT_EQ(m_manager->GetFileSize("DATA/a.bin"), 300000);
}

TEST_F(ResourceManagerTest, NamesMatchWithoutCaseBeyondAscii) {
  paResource* lower = m_manager->Load("data/ärger.bin");
  EXPECT_EQ(m_manager->Load("DATA/ÄRGER.BIN"), lower);
  EXPECT_STREQ(lower->GetName(), "data/ärger.bin");
  ASSERT_TRUE(UpdateUntilDone());
  EXPECT_TRUE(Holds(lower, m_bytesB));
  EXPECT_EQ(m_manager->GetReferenceCount("Data/Ärger.bin"), 2);
  m_manager->Unload(lower);
  m_manager->Unload(lower);
}

TEST_F(ResourceManagerTest, UnloadBeforeTheReadEndsReleasesAtOnce) {
  struct CountingResource final : paResource {
    CountingResource(paString name, int* delivered) : name(name), delivered(delivered) {}
    bool IsFinishedLoading() override { return false; }
    const char* GetName() override { return name.GetText(); }
    void OnDataLoaded(void*, int32_t) override { ++*delivered; }
    paString name;
    int* delivered;
  };
  struct CountingManager final : paResourceManager {
    using paResourceManager::paResourceManager;
    const char* GetName() override { return "counting"; }
    paResource* CreateResource(const paString& name) override { return new CountingResource(name, &delivered); }
    int delivered = 0;
  };
  m_manager.reset();
  CountingManager manager("Counting", m_blobs.get(), &m_listener);
  paResource* resource = manager.Load("data/a.bin");
  manager.Unload(resource);
  EXPECT_EQ(m_listener.heard, "-data/a.bin ") << "at once";
  EXPECT_EQ(manager.GetReferenceCount("data/a.bin"), 0);
  EXPECT_EQ(manager.GetPendingLoadCount(), 1) << "the record waits for its read";

  // A new load of the name meanwhile gets a resource of its own.
  paResource* again = manager.Load("data/a.bin");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(manager.GetPendingLoadCount(), 2);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager.GetPendingLoadCount() > 0 && std::chrono::steady_clock::now() < until) manager.Update();
  EXPECT_EQ(manager.delivered, 1) << "only the live one";
  // The dropped record's end ("-" without a resource) and the new load, in
  // whichever order their reads finish.
  const std::string rest = m_listener.heard.substr(std::string("-data/a.bin ").size());
  EXPECT_TRUE(rest == "+data/a.bin - " || rest == "- +data/a.bin ") << m_listener.heard;
  manager.Unload(again);
}

TEST_F(ResourceManagerTest, CallerBuffersAreFilledAndNeverFreed) {
  std::vector<uint8_t> buffer(m_bytesB.size() + 16, 0xEE);
  paResource* resource = m_manager->Load("data/ärger.bin", buffer.data(), static_cast<int32_t>(m_bytesB.size()));
  ASSERT_TRUE(UpdateUntilDone());
  EXPECT_EQ(static_cast<paPlainDataResource*>(resource)->GetData(), buffer.data());
  EXPECT_EQ(memcmp(buffer.data(), m_bytesB.data(), m_bytesB.size()), 0);
  m_manager->Unload(resource);

  // Also when it is unloaded before its read ends.
  paResource* early = m_manager->Load("data/ärger.bin", buffer.data(), static_cast<int32_t>(m_bytesB.size()));
  m_manager->Unload(early);
  ASSERT_TRUE(UpdateUntilDone());
  EXPECT_EQ(buffer.back(), 0xEE);
}

TEST_F(ResourceManagerTest, FailedReadsEndAsReleases) {
  const char* name = "data/damaged.bin";
  ASSERT_TRUE(paTestWriteHashedStoredFile(m_folder.Path(), name, paTestNoise(10)));
  ASSERT_TRUE(paTestWriteFile(m_folder / "damaged.pc", paTestBlobSet({paBlobNameHash(name)}, {{20, 20, 0, 0}})));
  ASSERT_TRUE(m_blobs->AddBlobset("damaged.pc"));

  paAssetNotifier notifier;
  paPlainDataManager manager("InfoGridManager", m_blobs.get(), &notifier);
  m_manager.reset();
  std::string heard;
  auto* resource = static_cast<paPlainDataResource*>(manager.Load(name));
  notifier.AddCallback("loaded", resource, [](CIAsset*, void* log) { *static_cast<std::string*>(log) += "loaded "; },
                       [](const void*, void* log) { *static_cast<std::string*>(log) += "cancelled "; }, &heard);
  testing::internal::CaptureStderr();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager.GetPendingLoadCount() > 0 && std::chrono::steady_clock::now() < until) manager.Update();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(manager.GetPendingLoadCount(), 0) << "not pending for ever";
  EXPECT_EQ(heard, "cancelled ");
  EXPECT_NE(errors.find(name), std::string::npos) << errors;
  EXPECT_EQ(errors.find(name), errors.rfind(name)) << "reported once";
  EXPECT_TRUE(resource->IsFinishedLoading());
  EXPECT_TRUE(resource->HasFailed());
  EXPECT_EQ(resource->GetData(), nullptr);

  // Its users still share and unload it.
  EXPECT_EQ(manager.Load(name), resource);
  EXPECT_EQ(manager.GetReferenceCount(name), 2);
  manager.Unload(resource);
  manager.Unload(resource);
  EXPECT_EQ(manager.GetReferenceCount(name), 0);
}

TEST_F(ResourceManagerTest, FlushWaitsForAReadStillWriting) {
  m_files.Close();
  paResource* resource = m_manager->Load("data/a.bin");
  ASSERT_TRUE(m_files.WaitForReader());
  m_blobs->Stop();
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = true;
    m_files.Open();
  });
  m_manager->FlushPendingLoads();
  EXPECT_TRUE(opened) << "the flush returned while the read could still write";
  opener.join();
  EXPECT_EQ(m_listener.heard, "-data/a.bin ");
  EXPECT_EQ(m_manager->GetPendingLoadCount(), 0);
  EXPECT_TRUE(resource->IsFinishedLoading());
  m_manager->Unload(resource);
}

// ---------------------------------------------------------------------------
// The four script methods, on a manager class of the test's own.

constinit paLuaClassRecord s_testManagerRecord;

}  // namespace

template <>
struct paLuaClassOf<paPlainDataManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_testManagerRecord; }
};

namespace {

void RegisterTestManager(lua_State* state) {
  auto registration = paLua::ReferenceClass<paPlainDataManager>(state, &s_testManagerRecord, "CTestDataManager");
  paLua::AddResourceManagerMethods(registration).End();
}

class ResourceManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    ASSERT_NO_FATAL_FAILURE(m_packs.WriteBlobs("set.blobset.pc", {{"grids/court.grid", {paTestPart(m_bytes), {}}}}));
    m_manager = std::make_unique<paPlainDataManager>("InfoGridManager", m_blobs.get(), &m_notifier);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(L);
    RegisterTestManager(L);
    lua_settop(L, 0);
    SetGlobalObject("grids", s_testManagerRecord, m_manager.get());
    SetGlobalObject("notifier", *paLua::GetAssetNotifierRecord(), &m_notifier);
  }
  void TearDown() override {
    LuaTest::TearDown();
    m_manager.reset();
  }

  paTestBlobPacks<> m_packs{1, true};
  std::unique_ptr<paBlobManager>& m_blobs = m_packs.blobs;
  paAssetNotifier m_notifier;
  std::unique_ptr<paPlainDataManager> m_manager;
  const paTestBytes m_bytes = paTestNoise(64);
};

TEST_F(ResourceManagerLuaTest, ScriptsLoadWaitAndUnload) {
  ASSERT_TRUE(Runs(R"(
    grid = grids:load('Grids/Court.grid')
    heard = ''
    grids:addCallback(grid, function() heard = heard .. 'ready' end, nil, 'court')
    assert(not grid:isLoaded())
  )"));
  EXPECT_EQ(Eval("grids:getSize('grids/court.grid')"), "64");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m_manager->GetPendingLoadCount() > 0 && std::chrono::steady_clock::now() < until) m_manager->Update();
  ExpectTexts({{"heard", "ready"}, {"grid:isLoaded()", "true"}, {"grid:getName()", "grids/court.grid"}});
  EXPECT_TRUE(Runs("grids:unload(grid)"));
  EXPECT_EQ(m_manager->GetLoadedCount(), 0);
  ExpectErrors({{"grids:load()", "string expected"},
                {"grids:load('grids/court.grid', 5)", "userdata expected"},
                {"grids:unload(notifier)", "CIAsset expected"},
                {"grids:addCallback(nil, print)", "CIAsset expected"}});
}

}  // namespace
