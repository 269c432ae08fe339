#include "engine/assets/blobs/blob_asset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "blob_test_support.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/thread.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

class BlobAssetTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    m_assets = std::make_unique<paAssetManager>("Game", nullptr, nullptr, nullptr, m_blobs.get(), nullptr);
    RunAllBinders();
    SetGlobalObject("assets", *paLua::GetAssetManagerRecord(), m_assets.get());
  }
  void TearDown() override {
    m_files.Open();
    EXPECT_TRUE(m_assets->UnloadAll(true));
    LuaTest::TearDown();
    m_assets.reset();
  }

  // Writes the blobs with the project's writer and loads their set.
  void Write(std::initializer_list<std::pair<const char*, std::pair<paTestBytes, paTestBytes>>> blobs) {
    paTestBlobList list;
    for (const auto& [name, parts] : blobs) {
      list.push_back({name, {paTestPart(parts.first, paBlobPartEncoding::CompressedPieces), paTestPart(parts.second)}});
    }
    m_packs.WriteBlobs("set.blobset.pc", list);
  }

  paTestBlobPacks<paTestGatedFiles> m_packs{1, true};
  paTestFolder& m_folder = m_packs.folder;
  paTestGatedFiles& m_files = m_packs.files;
  std::unique_ptr<paBlobManager>& m_blobs = m_packs.blobs;
  std::unique_ptr<paAssetManager> m_assets;
};

bool Holds(const paDataBuffer& buffer, const paTestBytes& bytes) {
  return buffer.GetSize() == bytes.size() && (bytes.empty() || memcmp(buffer.GetData(), bytes.data(), bytes.size()) == 0);
}

TEST_F(BlobAssetTest, OneFileGivesOneSharedAssetHoldingBothParts) {
  const paTestBytes part1 = paTestCompressible(100000);
  const paTestBytes part2 = paTestNoise(333);
  Write({{"scripts/table.bin", {part1, part2}}});
  m_files.Close();
  CBlobAsset* first = m_assets->LoadBlob("scripts/table.bin");
  CBlobAsset* second = m_assets->LoadBlob("scripts/table.bin");
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->GetKey().GetText(), std::string("scripts/table.bin#Blob"));
  EXPECT_EQ(first->GetState(), CAssetBase::kLoading);
  EXPECT_EQ(first->GetReferenceCount(), 3);  // two owners and the queue
  m_files.Open();
  m_assets->WaitUntilLoaded(first);
  ASSERT_TRUE(first->IsReadyForUse());
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_TRUE(Holds(first->GetData(), part1));
  EXPECT_EQ(first->GetAlignedData().GetSize(), part2.size());
  EXPECT_EQ(memcmp(first->GetAlignedData().GetData(), part2.data(), part2.size()), 0);
  EXPECT_FALSE(m_assets->ReleaseAsset(first));
  EXPECT_TRUE(m_assets->ReleaseAsset(second));
  EXPECT_EQ(m_assets->GetAssetCount(), 0);
}

// With the notifier as the manager's listener, a script's callback on a
// blob runs once the blob is ready, and one added afterwards runs at once.
TEST_F(BlobAssetTest, ScriptCallbacksOnABlobRunWhenItIsReady) {
  Write({{"data/a.bin", {paTestCompressible(4000), {}}}});
  paAssetNotifier notifier;
  m_assets = std::make_unique<paAssetManager>("Game", nullptr, nullptr, nullptr, m_blobs.get(), &notifier);
  SetGlobalObject("assets", *paLua::GetAssetManagerRecord(), m_assets.get());
  SetGlobalObject("notifier", *paLua::GetAssetNotifierRecord(), &notifier);
  ASSERT_TRUE(Runs("log = '' blob = assets:loadBlob('data/a.bin') "
                   "blob:addCallback(notifier, function() log = log .. 'loaded;' end)"));
  EXPECT_EQ(Eval("log"), "");
  m_assets->WaitForAll();
  EXPECT_EQ(Eval("log"), "loaded;");
  EXPECT_TRUE(Runs("blob:addCallback(notifier, function() log = log .. 'now;' end) blob:unloadBlob()"));
  EXPECT_EQ(Eval("log"), "loaded;now;");
  EXPECT_EQ(m_assets->GetAssetCount(), 0);
  // The notifier ends with this test: the fixture's tear-down gets a manager
  // without it.
  m_assets = std::make_unique<paAssetManager>("Game", nullptr, nullptr, nullptr, m_blobs.get(), nullptr);
}

TEST_F(BlobAssetTest, AnEmptyBlobIsReadyWithEmptyData) {
  Write({{"empty", {{}, {}}}});
  CBlobAsset* blob = m_assets->LoadBlob("empty");
  m_assets->WaitUntilLoaded(blob);
  EXPECT_TRUE(blob->IsReadyForUse());
  EXPECT_EQ(blob->GetData().GetSize(), 0u);
  EXPECT_EQ(blob->GetAlignedData().GetSize(), 0u);
  EXPECT_TRUE(blob->Release());
}

TEST_F(BlobAssetTest, ReleasingABlobWhoseReadIsInFlightWaitsForTheRead) {
  Write({{"slow", {paTestCompressible(5000), {}}}});
  m_files.Close();
  CBlobAsset* blob = m_assets->LoadBlob("slow");
  ASSERT_TRUE(m_files.WaitForReader());
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    platform::Sleep(50);
    opened = true;
    m_files.Open();
  });
  // Dropping the queue's reference as well makes this the last release
  // while the read is still in flight.
  EXPECT_FALSE(m_assets->ReleaseAsset(blob));
  EXPECT_TRUE(m_assets->ReleaseAsset(blob));
  EXPECT_TRUE(opened) << "the release returned before the read was done";
  opener.join();
  m_assets->Update(paTime(0));
  EXPECT_FALSE(m_assets->HasPendingLoads());
}

TEST_F(BlobAssetTest, ADamagedBlobEndsFailed) {
  const paTestBytes good = paTestCompressible(20000);
  const paTestBytes stream = paBlobWriter::EncodePieces(good.data(), good.size(), true);
  paTestBytes corrupt = stream;
  for (size_t i = 8; i < 40; ++i) corrupt[i] ^= 0x5A;
  ASSERT_TRUE(paTestWriteHashedStoredFile(m_folder.Path(), "damaged", corrupt));
  ASSERT_TRUE(paTestWriteFile(m_folder / "damaged.pc",
                              paTestBlobSet({paBlobNameHash("damaged")},
                                            {{static_cast<uint32_t>(corrupt.size()), static_cast<uint32_t>(good.size()), 0, 0}})));
  ASSERT_TRUE(m_blobs->AddBlobset("damaged.pc"));
  testing::internal::CaptureStderr();
  CBlobAsset* blob = m_assets->LoadBlob("damaged");
  m_assets->WaitUntilLoaded(blob);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("damaged"), std::string::npos) << errors;
  EXPECT_EQ(blob->GetState(), CAssetBase::kFailed);
  EXPECT_TRUE(blob->HasReadFailed());
  EXPECT_EQ(blob->GetData().GetData(), nullptr);
  EXPECT_EQ(blob->GetReferenceCount(), 1);
  EXPECT_FALSE(m_assets->HasPendingLoads());
  EXPECT_TRUE(blob->Release());
}

TEST_F(BlobAssetTest, ScriptsLoadBlobsAndCopyTheirBytes) {
  const paTestBytes bytes = paTestCompressible(3000);
  Write({{"data/a.bin", {bytes, {}}}});
  ASSERT_TRUE(Runs("b = assets:loadBlob('data/a.bin', true) d = b:getDataBuffer()"));
  ExpectTexts({{"b:isReadyForUse()", "true"}, {"b:getShortName()", "a.bin"}, {"d.size", "3000"}});
  CBlobAsset* blob = m_assets->LoadBlob("data/a.bin");
  EXPECT_EQ(blob->GetReferenceCount(), 2);
  paDataBuffer* copy = paLua::ToOptionalDataBuffer(L, (lua_getglobal(L, "d"), -1));
  lua_pop(L, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetData(), blob->GetData().GetData());
  // Changing the copy leaves the asset's bytes alone.
  ASSERT_TRUE(Runs("d:copyBuffer(CDataBuffer(3))"));
  EXPECT_EQ(copy->GetSize(), 3u);
  EXPECT_TRUE(Holds(blob->GetData(), bytes));

  // Found again in lockdown; only a new blob is refused, as a script error.
  EXPECT_TRUE(Runs("assets:setLockdown(true) again = assets:loadBlob('data/a.bin') again:unloadBlob()"));
  Write({{"data/b.bin", {bytes, {}}}});
  ExpectErrors({{"assets:loadBlob('data/b.bin')", "locked down"},
                {"assets:setLockdown(false) assets:loadBlob('not/there')", "is not in the data packs"},
                {"assets:loadBlob('data/a.bin#Model')", "cannot make a key"},
                {"assets:loadBlob()", "string expected"}});
  EXPECT_TRUE(Runs("b:unloadBlob()"));
  EXPECT_TRUE(blob->Release());
  EXPECT_TRUE(Fails("b:getDataBuffer()", "CBlobAsset expected"));
}

}  // namespace
