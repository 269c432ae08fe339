#include <gtest/gtest.h>

#include <memory>

#include "blob_test_support.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"

namespace {

class BlobManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    m_files.SetRoot(m_folder.Path().c_str());
    m_pool = std::make_unique<paJobPool>(1);
    m_manager = std::make_unique<paBlobManager>(&m_files, true, m_pool.get());
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLuaBindingList::RunAll(L);
    lua_settop(L, 0);
    SetGlobalObject("blobs", *paLua::GetBlobManagerRecord(), m_manager.get());
  }
  void TearDown() override {
    LuaTest::TearDown();
    m_manager.reset();
    m_pool.reset();
    paSetMainThreadId(0);
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  std::unique_ptr<paJobPool> m_pool;
  std::unique_ptr<paBlobManager> m_manager;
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
