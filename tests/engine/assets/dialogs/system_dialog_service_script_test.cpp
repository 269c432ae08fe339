// The service as scripts see it: "CSystemDialogService" through
// "getSystemDialogService", its requests as "CTask" or nil.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/assets/dialogs/system_dialog_service.h"
#include "engine/assets/platform/test_game_constants.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/zedazi/user_manager.h"
#include "platform/gdk/system_ui_control.h"
#include "platform/windows/thread.h"

namespace {

namespace control = platform::gdk::system_ui_control;

constexpr uint64_t kPlayer = 3;

// Every request method with arguments of the right classes.
constexpr const char* kRequests[] = {
    "svc:showSystemErrorDialog(pad, CErrorInfo())",
    "svc:showEmptyStoreDialog(pad)",
    "svc:showChatRestrictionDialog(pad)",
    "svc:showUGCRestrictionDialog(pad)",
    "svc:showAgeRestrictionDialog(pad)",
    "svc:showInsufficientSpaceDialog(pad, CSaveDescriptor(), CDataBuffer(4), LargeInt.FromNumber(4096), true)",
    "svc:showUpgradeAccountDialog(pad, users)",
};

class SystemDialogServiceScriptTest : public LuaTest {
 protected:
  void SetUp() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    control::Reset();
    control::AddUser(kPlayer);
    LuaTest::SetUp();
    CInputControllerInfo pad = CInputControllerInfo::MakeEmpty();
    pad.type = EDeviceType::Pad;
    pad.controllerIndex = 0;
    pad.xbsxId = kPlayer;
    paLuaStack<CInputControllerInfo>::Push(L, pad);
    lua_setglobal(L, "pad");
    paLuaStack<CUserManager*>::Push(L, &m_users);
    lua_setglobal(L, "users");
  }
  void TearDown() override {
    LuaTest::TearDown();
    m_service.reset();
    paSetMainThreadId(0);
  }
  void RegisterBinders() override {
    RunAllBinders();
  }
  void MakeService(EPlatformType platform) {
    m_service.reset();
    m_service = CSystemDialogService::Create(platform, m_constants, nullptr);
    ASSERT_TRUE(Runs("svc = getSystemDialogService()"));
  }

  paTestGameConstants m_constants;
  CUserManager m_users;
  std::unique_ptr<CSystemDialogService> m_service;
};

TEST_F(SystemDialogServiceScriptTest, BackEndsWithoutDialogsAnswerNilAndFalse) {
  for (const EPlatformType platform : {EPlatformType::None, EPlatformType::Steam, EPlatformType::Console}) {
    MakeService(platform);
    EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {false}));
    for (const char* request : kRequests) EXPECT_TRUE(Returns(request, {nullptr})) << request;
  }
}

TEST_F(SystemDialogServiceScriptTest, TheWindowsStorePromptsAreTasks) {
  MakeService(EPlatformType::WindowsStore);
  control::ScriptNextPrivilege(control::PrivilegeAnswer::Granted);
  ASSERT_TRUE(Runs("ugc = svc:showUGCRestrictionDialog(pad)\n"
                   "upgrade = svc:showUpgradeAccountDialog(pad, users)"));
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress(), ugc:getStatus() == ETaskStatus.busy", {true, true}));
  for (const char* request : kRequests) {
    const std::string text(request);
    if (text.find("UGC") != std::string::npos || text.find("Upgrade") != std::string::npos) continue;
    EXPECT_TRUE(Returns(request, {nullptr})) << request;
  }
  m_service->Update(paTime{});
  m_service->Update(paTime{});
  EXPECT_TRUE(Returns("ugc:isComplete(), ugc:getStatus() == ETaskStatus.success", {true, true}));
  EXPECT_EQ(control::LastPrivilegeRequest().privilege, 254u) << "the upgrade started when the first one ended";
  m_service->Update(paTime{});
  EXPECT_TRUE(Returns("upgrade:getStatus() == ETaskStatus.error, svc:hasAsyncJobInProgress()", {true, false}));
  EXPECT_TRUE(Returns("tostring(upgrade:getLastError())", {"NO_PRIVILEGE 0x00000000"}));

  // Disposing of a queued request drops it.
  ASSERT_TRUE(Runs("svc:showUGCRestrictionDialog(pad):dispose()"));
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {false}));
  ASSERT_TRUE(Runs("ugc:dispose() upgrade:dispose()"));
}

TEST_F(SystemDialogServiceScriptTest, ArgumentsAreReadByTheirClasses) {
  MakeService(EPlatformType::WindowsStore);
  ExpectErrors({
      {"svc:showUGCRestrictionDialog(users)", "CInputControllerInfo"},
      {"svc:showSystemErrorDialog(pad, pad)", "CErrorInfo"},
      {"svc:showUpgradeAccountDialog(pad, pad)", "CUserManager"},
      {"svc:showInsufficientSpaceDialog(pad, pad, CDataBuffer(4), LargeInt(), true)", "CSaveDescriptor"},
      {"svc:showInsufficientSpaceDialog(pad, CSaveDescriptor(), pad, LargeInt(), true)", "CDataBuffer"},
      {"svc:showInsufficientSpaceDialog(pad, CSaveDescriptor(), CDataBuffer(4), 'x', true)", "LargeInt"},
      {"CSystemDialogService.hasAsyncJobInProgress(pad)", "CSystemDialogService"},
  });
  EXPECT_TRUE(Returns("svc:hasAsyncJobInProgress()", {false}));
}

TEST_F(SystemDialogServiceScriptTest, TheGetterFollowsTheServicesLife) {
  MakeService(EPlatformType::None);
  EXPECT_TRUE(Returns("getSystemDialogService() == svc", {true}));
  m_service.reset();
  EXPECT_TRUE(Returns("getSystemDialogService()", {nullptr}));
}

}  // namespace
