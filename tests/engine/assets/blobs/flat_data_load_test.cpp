#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "blob_test_support.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/flat_data_load.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/luabind/math/lua_vec3.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"
#include "tools/flatdata/flat_data_writer.h"

namespace {

// The script configuration read from data packs the writers made: the main
// block compressed, the initialisation block raw.
class FlatDataLoadTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paFlatData::RegisterFlatLuaTable);
    m_files.SetRoot(m_folder.Path().c_str());
    m_pool = std::make_unique<paJobPool>(2);
    m_manager = std::make_unique<paBlobManager>(&m_files, true, m_pool.get());
  }
  void TearDown() override {
    paFlatData::Unload(m_config);
    LuaTest::TearDown();
    m_manager.reset();
    m_pool.reset();
    paSetMainThreadId(0);
  }

  // root.speed = <42 from the initialisation block>, root.spin = vec3(1, 2, 3),
  // root.names = {"a", "b"}.
  void WritePacks(bool withInit = true) {
    paFlatDataWriter data;
    const paFlatPlace speed = data.SetPlace(paFlatDataWriter::kRoot, data.String("speed"));
    const paFlatValue spin = data.Vector(paFlatData::paFlatVectorKind::Vec3, 0, 0, 0);
    data.Set(paFlatDataWriter::kRoot, data.String("spin"), spin);
    const uint32_t names = data.NewTable();
    data.Append(names, data.String("a"));
    data.Append(names, data.String("b"));
    data.Set(paFlatDataWriter::kRoot, data.String("names"), paFlatDataWriter::Table(names));
    const std::vector<uint8_t> main = data.Write();
    ASSERT_FALSE(main.empty()) << data.Error();
    paFlatInitWriter init;
    init.AddScalar("40 + 2", {data.OffsetOf(speed)});
    init.AddVector("vec3(1, 2, 3)", paFlatData::paFlatVectorKind::Vec3,
                   {data.OffsetOf(paFlatDataWriter::ObjectPlace(spin))});
    const std::vector<uint8_t> initBytes = init.Write();

    paBlobSetWriter writer(m_folder.Path(), true);
    ASSERT_TRUE(writer.Add("flatluadata.blob", {main.data(), static_cast<uint32_t>(main.size()),
                                                paBlobPartEncoding::CompressedPieces}));
    if (withInit) {
      ASSERT_TRUE(writer.Add("flatluadata.init.blob",
                             {initBytes.data(), static_cast<uint32_t>(initBytes.size()), paBlobPartEncoding::Raw}));
    }
    ASSERT_TRUE(writer.WriteBlobSet("data-0.blobset.pc"));
    ASSERT_TRUE(m_manager->AddBlobset("data-0.blobset.pc"));
  }

  uint8_t* Load() { return m_config = paFlatData::Load(L, *m_manager, paFlatData::kScriptConfigName, &m_reason); }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  std::unique_ptr<paJobPool> m_pool;
  std::unique_ptr<paBlobManager> m_manager;
  uint8_t* m_config = nullptr;
  paFlatDataReason m_reason;
};

TEST_F(FlatDataLoadTest, TheConfigurationLoadsFixedUpAndIsPublished) {
  WritePacks();
  ASSERT_NE(Load(), nullptr) << m_reason.m_text;
  EXPECT_EQ(paFlatData::ReadWord(m_config), 0u);
  EXPECT_TRUE(Returns("local r = native.getScriptConfigRoot "
                      "return r('speed'), r('spin').y, r('names')[2], #r('names'), r('missing')",
                      {42, 2, "b", 2, nullptr}));
}

TEST_F(FlatDataLoadTest, AMissingFileOrADamagedReadIsRefusedWithItsName) {
  WritePacks(/*withInit=*/false);
  EXPECT_EQ(Load(), nullptr);
  EXPECT_STREQ(m_reason.m_text, "flat data \"flatluadata.init.blob\" is not in the data packs");
  EXPECT_TRUE(Returns("return native == nil or native.getScriptConfigRoot == nil", {true}));

  // Cut the main block's stored file short: its read fails, and the load
  // with it.
  WritePacks();
  const paBlobLocation main = m_manager->GetIndex().Find("flatluadata.blob");
  ASSERT_TRUE(paTestWriteHashedStoredFile(m_folder.Path(), "flatluadata.blob",
                                          paTestBytes(main.storedSize1 / 2, 0)));
  EXPECT_EQ(Load(), nullptr);
  EXPECT_STREQ(m_reason.m_text, "flat data \"flatluadata.blob\" could not be read");
}

}  // namespace
