#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>

#include "engine/input/controller_info.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/save/save_users.h"
#include "engine/zedazi/save_data_users.h"
#include "engine/zedazi/sign_in_monitor.h"
#include "engine/zedazi/sign_in_service.h"
#include "engine/zedazi/user.h"
#include "engine/zedazi/user_manager.h"

namespace {

CInputControllerInfo PadInfo(int32_t index) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = EDeviceType::Pad;
  info.controllerIndex = index;
  info.localUser = index;
  return info;
}

// Two local users on pads 0 and 1, both signed in.
struct TwoUsers {
  TwoUsers() {
    first = users.AddUser(1, PadInfo(0));
    second = users.AddUser(2, PadInfo(1));
    signIn.SetSignInState(*first, SignInState::SignedIn);
    signIn.SetSignInState(*second, SignInState::SignedInOnline);
  }
  CUserManager users;
  CSignInService signIn;
  CUser* first;
  CUser* second;
};

TEST(UserManager, FindSignedInUserAnswersOnlySignedInUsers) {
  TwoUsers fixture;
  ASSERT_NE(fixture.first, nullptr);
  ASSERT_NE(fixture.second, nullptr);
  EXPECT_EQ(fixture.users.AddUser(1, PadInfo(3)), nullptr);  // the id is taken

  EXPECT_EQ(paUserManager::FindSignedInUser(fixture.users, 1), fixture.first);
  EXPECT_EQ(paUserManager::FindSignedInUser(fixture.users, 2), fixture.second);  // online counts as signed in
  EXPECT_EQ(paUserManager::FindSignedInUser(fixture.users, 3), nullptr);

  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedOut);
  EXPECT_EQ(paUserManager::FindSignedInUser(fixture.users, 1), nullptr);
  EXPECT_EQ(fixture.users.FindUser(1), fixture.first);  // still a local user
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedIn);
  EXPECT_EQ(paUserManager::FindSignedInUser(fixture.users, 1), fixture.first);
}

TEST(UserManager, HoldsAtMostItsCapacityAndKeepsAddresses) {
  CUserManager users;
  CUser* firstAdded = users.AddUser(100, PadInfo(0));
  for (uint32_t id = 1; id < CUserManager::kCapacity; ++id) ASSERT_NE(users.AddUser(id, PadInfo(0)), nullptr);
  EXPECT_EQ(users.AddUser(99, PadInfo(0)), nullptr);
  EXPECT_EQ(users.GetUserCount(), CUserManager::kCapacity);
  EXPECT_EQ(users.FindUser(100), firstAdded);
}

TEST(SignInMonitor, ReportsEachChangeInOrderWhileWatching) {
  TwoUsers fixture;
  CSignInMonitor* monitor = CSignInMonitor::Create(fixture.signIn);
  monitor->BeginWatching();  // not ready yet: nothing
  EXPECT_FALSE(monitor->IsWatching());
  monitor->Init();
  monitor->BeginWatching();
  ASSERT_TRUE(monitor->IsWatching());

  fixture.signIn.SetSignInState(*fixture.second, SignInState::SignedOut);
  fixture.signIn.SetSignInState(*fixture.second, SignInState::SignedOut);  // no change, no report
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedOut);

  CSignInChange change;
  SignInState newState = SignInState::SignedIn;
  ASSERT_TRUE(monitor->GetNextChange(change, newState));
  EXPECT_EQ(change.controllerInfo, fixture.second->GetControllerInfo());
  EXPECT_EQ(newState, SignInState::SignedOut);
  EXPECT_EQ(change.newState, SignInState::SignedOut);
  EXPECT_EQ(change.lastState, SignInState::SignedInOnline);
  ASSERT_TRUE(monitor->GetNextChange(change, newState));
  EXPECT_EQ(change.controllerInfo, fixture.first->GetControllerInfo());
  EXPECT_EQ(change.lastState, SignInState::SignedIn);
  EXPECT_FALSE(monitor->GetNextChange(change, newState));

  // After the end of watching, changes are no longer collected.
  monitor->EndWatching();
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedIn);
  EXPECT_FALSE(monitor->GetNextChange(change, newState));
  EXPECT_EQ(fixture.signIn.GetWatchingCount(), 0);
  CSignInMonitor::Destroy(monitor);
}

TEST(SignInMonitor, EveryWatcherHearsAndTeardownInEitherOrderIsSafe) {
  TwoUsers fixture;
  CSignInMonitor* a = CSignInMonitor::Create(fixture.signIn);
  CSignInMonitor* b = CSignInMonitor::Create(fixture.signIn);
  for (CSignInMonitor* monitor : {a, b}) {
    monitor->Init();
    monitor->BeginWatching();
  }
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedOut);
  EXPECT_EQ(a->GetPendingCount(), 1);
  EXPECT_EQ(b->GetPendingCount(), 1);

  // Destroyed while watching: the service forgets it.
  CSignInMonitor::Destroy(a);
  EXPECT_EQ(fixture.signIn.GetWatchingCount(), 1);
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedIn);
  EXPECT_EQ(b->GetPendingCount(), 2);

  // A service that goes first leaves its monitor usable.
  {
    CSignInService shortLived;
    CSignInMonitor* c = CSignInMonitor::Create(shortLived);
    c->Init();
    c->BeginWatching();
    shortLived.SetSignInState(*fixture.second, SignInState::SignedOut);
    CSignInMonitor::Destroy(b);
    b = c;
  }
  EXPECT_FALSE(b->IsWatching());
  EXPECT_EQ(b->GetPendingCount(), 1);
  b->BeginWatching();  // nothing to watch any more
  EXPECT_FALSE(b->IsWatching());
  b->Deinit();
  EXPECT_EQ(b->GetPendingCount(), 0);
  CSignInMonitor::Destroy(b);
}

// ---------------------------------------------------------------------------
// The users as the saved games see them

TEST(SaveDataUsers, ControllerInfoCrossesAsItsBytesAndComparesAsControllerInfo) {
  TwoUsers fixture;
  paSaveDataUsers users(fixture.users, fixture.signIn);

  CInputControllerInfo info = PadInfo(1);
  info.xbsxId = 0x1122334455667788u;
  info.controllerGuid = 42;
  info.deviceId[5] = 9;
  CUser* third = fixture.users.AddUser(3, info);
  ASSERT_NE(third, nullptr);

  paSaveControllerInfo copy;
  users.GetControllerInfo(*third, copy);
  EXPECT_EQ(memcmp(copy.bytes, &info, sizeof(info)), 0);
  EXPECT_EQ(users.GetLocalId(*third), 3u);
  EXPECT_EQ(users.FindSignedInUser(3), nullptr);  // added signed out
  EXPECT_EQ(users.FindSignedInUser(2), fixture.second);

  paSaveControllerInfo first;
  users.GetControllerInfo(*fixture.first, first);
  EXPECT_TRUE(users.IsSameController(copy, copy));
  EXPECT_FALSE(users.IsSameController(copy, first));

  // The same controller under another platform user is the same controller;
  // another index is not.
  CInputControllerInfo otherUser = info;
  otherUser.xbsxId = 7;
  CInputControllerInfo otherIndex = info;
  otherIndex.controllerIndex = 2;
  paSaveControllerInfo otherUserCopy;
  paSaveControllerInfo otherIndexCopy;
  users.GetControllerInfo(*fixture.users.AddUser(4, otherUser), otherUserCopy);
  users.GetControllerInfo(*fixture.users.AddUser(5, otherIndex), otherIndexCopy);
  EXPECT_TRUE(users.IsSameController(copy, otherUserCopy));
  EXPECT_FALSE(users.IsSameController(copy, otherIndexCopy));
}

TEST(SaveDataUsers, WatchingReportsSignOutsOnlyBetweenBeginAndEnd) {
  TwoUsers fixture;
  paSaveDataUsers users(fixture.users, fixture.signIn);
  paSaveSignInChange change;

  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedOut);  // before watching
  EXPECT_FALSE(users.GetNextChange(change));

  users.BeginWatching();
  users.BeginWatching();  // once only: one monitor
  EXPECT_EQ(fixture.signIn.GetWatchingCount(), 1);
  fixture.signIn.SetSignInState(*fixture.second, SignInState::SignedOut);
  ASSERT_TRUE(users.GetNextChange(change));
  paSaveControllerInfo second;
  users.GetControllerInfo(*fixture.second, second);
  EXPECT_TRUE(users.IsSameController(change.controllerInfo, second));
  EXPECT_EQ(change.newState & kSaveSignedInBit, 0u);
  EXPECT_EQ(change.lastState, static_cast<uint32_t>(SignInState::SignedInOnline));
  EXPECT_FALSE(users.GetNextChange(change));

  // Pending changes go with the monitor.
  fixture.signIn.SetSignInState(*fixture.first, SignInState::SignedIn);
  users.EndWatching();
  EXPECT_EQ(fixture.signIn.GetWatchingCount(), 0);
  EXPECT_FALSE(users.GetNextChange(change));
  users.EndWatching();  // harmless when not watching
}

// ---------------------------------------------------------------------------
// Lua "CUser"

class UserLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

// The saved-game service reads its user arguments with the typed read of
// the record it owns.
TEST_F(UserLuaTest, UserPushedByReferenceReadsBackAsTheSameUser) {
  TwoUsers fixture;
  ASSERT_EQ(paLuaStack<CUser*>::Push(L, fixture.second), 1);
  lua_setglobal(L, "user");
  EXPECT_EQ(Eval("user.localId"), "2");
  EXPECT_EQ(Eval("user == user"), "true");

  lua_getglobal(L, "user");
  EXPECT_EQ(paLuaStack<CUser*>::Get(L, -1), fixture.second);
  lua_pop(L, 1);
}

TEST_F(UserLuaTest, TypeErrorsNameTheClass) {
  lua_pushcfunction(L, [](lua_State* state) -> int {
    paLuaStack<CUser*>::Get(state, 1);
    return 0;
  });
  lua_setglobal(L, "readUser");
  ExpectErrors({
      {"readUser(7)", "CUser expected"},
      {"readUser(CInputControllerInfo.Create())", "CUser expected"},
      {"readUser()", "CUser expected"},
  });
}

}  // namespace
