#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "blob_test_support.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/flat_data_load.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/luabind/math/lua_vec3.h"
#include "tools/flatdata/flat_data_writer.h"

namespace {

// The script configuration read from data packs the writers made: the main
// block compressed, the initialisation block raw.
class FlatDataLoadTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paFlatData::RegisterFlatLuaTable);
  }
  void TearDown() override {
    paFlatData::Unload(m_config);
    LuaTest::TearDown();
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

    paTestBlobList blobs = {{"flatluadata.blob", {paTestPart(main, paBlobPartEncoding::CompressedPieces), {}}}};
    if (withInit) blobs.push_back({"flatluadata.init.blob", {paTestPart(initBytes), {}}});
    m_packs.WriteBlobs("data-0.blobset.pc", blobs);
  }

  uint8_t* Load() { return m_config = paFlatData::Load(L, *m_manager, paFlatData::kScriptConfigName, &m_reason); }

  paTestBlobPacks<> m_packs{2, true};
  paTestFolder& m_folder = m_packs.folder;
  std::unique_ptr<paBlobManager>& m_manager = m_packs.blobs;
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
