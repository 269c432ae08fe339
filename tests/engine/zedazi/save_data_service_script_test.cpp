// The saved-game service as scripts use it, with the social layer's users:
// every request method reaches its job, and the buffers scripts lend a job
// stay alive until it ends.

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/save/save_data_service.h"
#include "engine/save/save_job_test_support.h"
#include "engine/zedazi/save_data_users.h"
#include "engine/zedazi/sign_in_service.h"
#include "engine/zedazi/user_manager.h"
#include "platform/windows/files.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"

namespace {

paSaveDataService* s_service = nullptr;

// settle(task): updates the service a frame at a time until the task is
// final (at most ten seconds); answers whether it became final.
int SettleFunction(lua_State* state) {
  CTask* task = paLuaStack<CTask*>::Get(state, 1);
  for (int32_t i = 0; i < 10000 && !task->IsComplete(); ++i) {
    s_service->Update(paTime{});
    if (!task->IsComplete()) platform::Sleep(1);
  }
  lua_pushboolean(state, task->IsComplete());
  return 1;
}

class SaveDataServiceScriptTest : public LuaTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    paSetMainThreadId(platform::GetCurrentThreadId());
    LuaTest::SetUp();
    CInputControllerInfo pad = CInputControllerInfo::MakeEmpty();
    pad.type = EDeviceType::Pad;
    pad.controllerIndex = 0;
    m_player = m_userManager.AddUser(1, pad);
    m_signIn.SetSignInState(*m_player, SignInState::SignedIn);
    m_service = std::make_unique<paSaveDataService>(m_users, m_constants, m_disk, 1 << 20);
    s_service = m_service.get();
    paLuaStack<CUser*>::Push(L, m_player);
    lua_setglobal(L, "user");
    lua_register(L, "settle", SettleFunction);
    ASSERT_TRUE(Runs(
        "svc = getSaveDataService()\n"
        "d = CSaveDescriptor()\n"
        "d.mountName, d.fileName, d.version, d.maxSaveSize = 'Career001', 'slot', 3, 16\n"
        "d.writesMetadata, d.title = true, 'Week 12'\n"));
  }
  void TearDown() override {
    m_service.reset();
    s_service = nullptr;
    LuaTest::TearDown();
    paSetMainThreadId(0);
  }
  void RegisterBinders() override {
    RunAllBinders();
  }

  // A script buffer whose bytes are `text`.
  void SetBufferBytes(const char* global, const std::string& text) {
    ASSERT_TRUE(Runs(std::string(global) + " = CDataBuffer(" + std::to_string(text.size()) + ")"));
    lua_getglobal(L, global);
    paDataBuffer* buffer = paLuaStack<paDataBuffer*>::Get(L, -1);
    lua_pop(L, 1);
    std::memcpy(buffer->GetData(), text.data(), text.size());
  }
  std::string BufferBytes(const char* global) {
    lua_getglobal(L, global);
    const paDataBuffer* buffer = paLuaStack<paDataBuffer*>::Get(L, -1);
    lua_pop(L, 1);
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
  }
  bool FileExists(const std::string& name) const {
    return platform::GetFileAttributes((m_folder.Path() + "/Decider/" + name).c_str()) !=
           platform::kInvalidFileAttributes;
  }

  paTestFolder m_folder;
  paScopedDataHome m_dataHome{m_folder.Path()};
  paTestSaveConstants m_constants;
  paLocalFileSystem m_disk;
  CUserManager m_userManager;
  CSignInService m_signIn;
  paSaveDataUsers m_users{m_userManager, m_signIn};
  CUser* m_player = nullptr;
  std::unique_ptr<paSaveDataService> m_service;
};

TEST_F(SaveDataServiceScriptTest, EveryRequestReachesItsJob) {
  SetBufferBytes("data", "match point");
  ASSERT_TRUE(Runs("t = svc:save(user, d, data, nil, CDataBuffer(0), false)"));
  EXPECT_TRUE(Returns("svc:hasSaveInProgress(), settle(t), t:getStatus() == ETaskStatus.success",
                      {true, true, true}));
  ASSERT_TRUE(Runs("t:dispose()"));
  EXPECT_TRUE(FileExists("Career001/slot.SAV"));
  EXPECT_TRUE(FileExists("Career001/Metadata.SAV"));

  ASSERT_TRUE(Runs("out = CDataBuffer(11)\n"
                   "t = svc:load(user, d, out, nil, true)"));
  EXPECT_TRUE(Returns("settle(t), t:getStatus() == ETaskStatus.success", {true, true}));
  EXPECT_EQ(BufferBytes("out"), "match point");

  ASSERT_TRUE(Runs("list = CSaveListResults()\n"
                   "t = svc:getFileList(user, d, 0, 100, CDataBuffer(0), list)"));
  EXPECT_TRUE(Returns("settle(t), list:getFileListCount(), list:getFileListItem(1).title, list.firstUnusedIndex",
                      {true, 1, "Week 12", "000"}));

  // The back-up goes beside the save; the restore writes it back whole
  // (maxSaveSize bytes: the data, then zeros).
  SetBufferBytes("older", "deuce");
  ASSERT_TRUE(Runs("t = svc:backUp(user, d, older)"));
  EXPECT_TRUE(Returns("settle(t), t:getStatus() == ETaskStatus.success", {true, true}));
  EXPECT_TRUE(FileExists("Career001_backup/slot.SAV"));
  ASSERT_TRUE(Runs("t = svc:restoreSaveData(user, d)"));
  EXPECT_TRUE(Returns("settle(t), t:getStatus() == ETaskStatus.success", {true, true}));
  ASSERT_TRUE(Runs("whole = CDataBuffer(16)\n"
                   "t = svc:load(user, d, whole, nil, false)"));
  EXPECT_TRUE(Returns("settle(t)", {true}));
  EXPECT_EQ(BufferBytes("whole"), std::string("deuce") + std::string(11, '\0'));

  ASSERT_TRUE(Runs("t = svc:delete(user, d)"));
  EXPECT_TRUE(Returns("svc:hasSaveInProgress(), settle(t), t:getStatus() == ETaskStatus.success",
                      {true, true, true}));
  EXPECT_FALSE(FileExists("Career001"));
  EXPECT_TRUE(FileExists("Career001_backup"));
  ASSERT_TRUE(Runs("t = svc:debugDeleteAll(user)"));
  EXPECT_TRUE(Returns("settle(t), t:getStatus() == ETaskStatus.success", {true, true}));
  EXPECT_FALSE(FileExists("Career001_backup"));
}

TEST_F(SaveDataServiceScriptTest, BuffersAJobUsesInPlaceOutliveTheScriptsReferences) {
  // The script keeps neither the data nor the destination nor the results;
  // the jobs do until they end.
  SetBufferBytes("data", "advantage");
  ASSERT_TRUE(Runs("saved = svc:save(user, d, data, nil, CDataBuffer(0), false)\n"
                   "data = nil\n"
                   "loaded = svc:load(user, d, CDataBuffer(9), nil, false)\n"
                   "listed = svc:getFileList(user, d, 0, 100, CDataBuffer(0), CSaveListResults())\n"
                   "collectgarbage(); collectgarbage()"));
  EXPECT_TRUE(Returns("settle(saved), settle(loaded), settle(listed)", {true, true, true}));
  EXPECT_TRUE(Returns("saved:getStatus() == ETaskStatus.success, loaded:getStatus() == ETaskStatus.success, "
                      "listed:getStatus() == ETaskStatus.success",
                      {true, true, true}));
}

TEST_F(SaveDataServiceScriptTest, ASignOutCancelsTheUsersWaitingRequests) {
  SetBufferBytes("data", "let");
  ASSERT_TRUE(Runs("saved = svc:save(user, d, data, nil, CDataBuffer(0), true)\n"
                   "loaded = svc:load(user, d, CDataBuffer(3), nil, true)"));
  m_signIn.SetSignInState(*m_player, SignInState::SignedOut);
  m_service->Update(paTime{});
  EXPECT_TRUE(Returns("saved:getStatus() == ETaskStatus.cancelled, loaded:getStatus() == ETaskStatus.cancelled, "
                      "svc:hasAsyncJobInProgress()",
                      {true, true, false}));
  EXPECT_FALSE(FileExists("Career001/slot.SAV"));
}

TEST_F(SaveDataServiceScriptTest, ArgumentsAreReadWithTheirClasses) {
  ExpectErrors({
      {"svc:save(d, d, CDataBuffer(1), nil, CDataBuffer(0), false)", "CUser"},
      {"svc:save(user, user, CDataBuffer(1), nil, CDataBuffer(0), false)", "CSaveDescriptor"},
      {"svc:save(user, d, 'bytes', nil, CDataBuffer(0), false)", "CDataBuffer"},
      {"svc:load(user, d, nil, nil, false)", "CDataBuffer"},
      {"svc:getFileList(user, d, 0, 100, CDataBuffer(0), d)", "CSaveListResults"},
      {"svc:debugDeleteAll(nil)", "CUser"},
  });
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {false})) << "a refused call queues nothing";
}

}  // namespace
