#include <gtest/gtest.h>

#include <memory>

#include "blob_test_support.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

class BlobManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("blobs", *paLua::GetBlobManagerRecord(), m_manager.get());
  }

  paTestBlobPacks<> m_packs{1, true};
  paTestFolder& m_folder = m_packs.folder;
  std::unique_ptr<paBlobManager>& m_manager = m_packs.blobs;
};

TEST_F(BlobManagerLuaTest, AddBlobsetLoadsTheIndexAndTheOtherMethodsTakeTheirArguments) {
  ASSERT_TRUE(paTestWriteFile(m_folder / "extra.blobset.pc",
                              paTestBlobSet({paBlobNameHash("textures/ball.tex")}, {{8, 8, 0, 0}})));
  EXPECT_TRUE(Returns("return blobs:addBlobset('extra.blobset.pc'), blobs:addBlobset('missing.pc')", {true, false}));
  EXPECT_TRUE(m_manager->GetIndex().Contains("textures/ball.tex"));
  EXPECT_TRUE(Runs("blobs:setReadDelay(2.5) blobs:logReadTimes(true) blobs:printLoadedBlobs()"));
  ExpectErrors({{"blobs:addBlobset()", "string expected"},
                {"blobs:setReadDelay('x')", "number expected"},
                {"CBlobManager.addBlobset(5, 'a')", "CBlobManager expected"}});
}

}  // namespace
