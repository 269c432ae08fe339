#include "engine/app/steam_client_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/steam.h"

namespace {

template <class Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(dlsym(paSteamClientLibrary::GetHandle(), name));
}

class SteamClientLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paSteamClientLibrary::Unload();
    paSteamClientLibrary::LoadFrom(DECIDER_TEST_STEAM_FOLDER);
    // The offline library keeps its state while loaded: start from a
    // stopped library that starts up cleanly.
    Lookup<SteamOfflineFailInitFunction>("SteamOffline_FailInit")(nullptr);
    paSteam::GetApi().m_shutdown();
  }
  void TearDown() override { paSteamClientLibrary::Unload(); }
};

// Each field must hold its own export: the lookup order and the table's
// field order differ, so a slip would wire one call to another.
TEST_F(SteamClientLibraryTest, FillsEveryEntryWithItsNamedExport) {
  const paSteamApi& api = paSteam::GetApi();
  ASSERT_NE(paSteamClientLibrary::GetHandle(), nullptr);
  const struct {
    const char* name;
    void* field;
  } entries[] = {
      {"SteamAPI_InitFlat", reinterpret_cast<void*>(api.m_initFlat)},
      {"SteamAPI_Shutdown", reinterpret_cast<void*>(api.m_shutdown)},
      {"SteamAPI_RunCallbacks", reinterpret_cast<void*>(api.m_runCallbacks)},
      {"SteamAPI_RegisterCallback", reinterpret_cast<void*>(api.m_registerCallback)},
      {"SteamAPI_UnregisterCallback", reinterpret_cast<void*>(api.m_unregisterCallback)},
      {"SteamAPI_RegisterCallResult", reinterpret_cast<void*>(api.m_registerCallResult)},
      {"SteamAPI_UnregisterCallResult", reinterpret_cast<void*>(api.m_unregisterCallResult)},
      {"SteamAPI_GetHSteamUser", reinterpret_cast<void*>(api.m_getHSteamUser)},
      {"SteamInternal_ContextInit", reinterpret_cast<void*>(api.m_contextInit)},
      {"SteamInternal_CreateInterface", reinterpret_cast<void*>(api.m_createInterface)},
      {"SteamInternal_FindOrCreateUserInterface", reinterpret_cast<void*>(api.m_findOrCreateUserInterface)},
      {"SteamAPI_ISteamUser_BLoggedOn", reinterpret_cast<void*>(api.m_userBLoggedOn)},
      {"SteamAPI_ISteamUtils_IsOverlayEnabled", reinterpret_cast<void*>(api.m_utilsIsOverlayEnabled)},
      {"SteamAPI_ISteamFriends_ActivateGameOverlayToStore",
       reinterpret_cast<void*>(api.m_friendsActivateGameOverlayToStore)},
  };
  for (const auto& entry : entries) {
    EXPECT_NE(entry.field, nullptr) << entry.name;
    EXPECT_EQ(entry.field, dlsym(paSteamClientLibrary::GetHandle(), entry.name)) << entry.name;
  }
  EXPECT_TRUE(api.m_loaded);
}

TEST_F(SteamClientLibraryTest, UnloadClosesTheDoor) {
  paSteamClientLibrary::Unload();
  EXPECT_EQ(paSteamClientLibrary::GetHandle(), nullptr);
  EXPECT_FALSE(paSteam::GetTableForLoading().m_loaded);
  EXPECT_EXIT(paSteam::GetApi(), ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(SteamClientLibraryTest, OfflineInterfacesFollowStartUpAndUser) {
  const paSteamApi& api = paSteam::GetApi();
  void* slot = reinterpret_cast<void*>(1);
  EXPECT_EQ(paSteam::GetUtils(&slot), nullptr) << "nothing is handed out before start-up";
  EXPECT_EQ(slot, nullptr);

  char errorText[kSteamErrorTextBytes] = "stale";
  ASSERT_EQ(api.m_initFlat(errorText), kSteamInitOk);
  EXPECT_STREQ(errorText, "");
  EXPECT_EQ(api.m_getHSteamUser(), 1);

  using Getter = void* (*)(void**);
  const struct {
    Getter getter;
    const char* version;  // null: withheld offline
    SteamUserHandle user;
  } cases[] = {
      {paSteam::GetApps, "STEAMAPPS_INTERFACE_VERSION008", 1},
      {paSteam::GetFriends, nullptr, 0},
      {paSteam::GetMatchmaking, "SteamMatchMaking009", 1},
      {paSteam::GetUser, "SteamUser023", 1},
      {paSteam::GetUserStats, "STEAMUSERSTATS_INTERFACE_VERSION012", 1},
      {paSteam::GetNetworkingUtils, "SteamNetworkingUtils004", 0},
      {paSteam::GetUtils, "SteamUtils010", 0},
  };
  for (const auto& c : cases) {
    void* stored = reinterpret_cast<void*>(1);
    void* returned = c.getter(&stored);
    EXPECT_EQ(returned, stored);
    if (!c.version) {
      EXPECT_EQ(returned, nullptr);
      continue;
    }
    ASSERT_NE(returned, nullptr) << c.version;
    const auto* offline = static_cast<const SteamOfflineInterface*>(returned);
    EXPECT_STREQ(offline->version, c.version);
    EXPECT_EQ(offline->user, c.user) << c.version;
    void* again = nullptr;
    EXPECT_EQ(c.getter(&again), returned) << "the same object every time";
  }
  // A user interface is not handed to another user, nor to no user.
  EXPECT_EQ(api.m_findOrCreateUserInterface(2, "SteamUser023"), nullptr);
  EXPECT_EQ(api.m_createInterface("SteamUser023"), nullptr);
  EXPECT_NE(api.m_createInterface("SteamUtils010"), nullptr);
  EXPECT_EQ(api.m_findOrCreateUserInterface(1, "SteamUnknown001"), nullptr);

  api.m_shutdown();
  EXPECT_EQ(api.m_getHSteamUser(), 0);
  EXPECT_EQ(paSteam::GetUtils(&slot), nullptr);
}

TEST_F(SteamClientLibraryTest, AFailedStartUpReportsTheTestsText) {
  const paSteamApi& api = paSteam::GetApi();
  Lookup<SteamOfflineFailInitFunction>("SteamOffline_FailInit")("Steam is not running");
  char errorText[kSteamErrorTextBytes] = {};
  EXPECT_EQ(api.m_initFlat(errorText), kSteamInitFailed);
  EXPECT_STREQ(errorText, "Steam is not running");
  EXPECT_EQ(api.m_getHSteamUser(), 0);
  EXPECT_FALSE(Lookup<SteamOfflineIsStartedFunction>("SteamOffline_IsStarted")());

  Lookup<SteamOfflineFailInitFunction>("SteamOffline_FailInit")(nullptr);
  EXPECT_EQ(api.m_initFlat(errorText), kSteamInitOk);
  EXPECT_TRUE(Lookup<SteamOfflineIsStartedFunction>("SteamOffline_IsStarted")());
}

TEST_F(SteamClientLibraryTest, RunCallbacksOnlyCounts) {
  const auto count = Lookup<SteamOfflineRunCallbacksCountFunction>("SteamOffline_RunCallbacksCount");
  const int64_t before = count();
  paSteam::GetApi().m_runCallbacks();
  paSteam::GetApi().m_runCallbacks();
  EXPECT_EQ(count(), before + 2);
}

// The record binds before any start-up (to nothing) and again after each
// start-up, and in between hands back what it holds without asking again.
SteamContextRecord g_record;
int g_initialiseCalls = 0;

void InitialiseUtils(SteamContextRecord* record) {
  ++g_initialiseCalls;
  record->interface = paSteam::GetApi().m_findOrCreateUserInterface(0, "SteamUtils010");
}

TEST_F(SteamClientLibraryTest, ContextRecordBindsOncePerStartUp) {
  const paSteamApi& api = paSteam::GetApi();
  g_record = SteamContextRecord{InitialiseUtils, 0, nullptr};
  g_initialiseCalls = 0;
  EXPECT_EQ(api.m_contextInit(&g_record), nullptr);
  EXPECT_EQ(api.m_contextInit(&g_record), nullptr);
  EXPECT_EQ(g_initialiseCalls, 1);

  char errorText[kSteamErrorTextBytes];
  ASSERT_EQ(api.m_initFlat(errorText), kSteamInitOk);
  void* utils = api.m_contextInit(&g_record);
  ASSERT_NE(utils, nullptr);
  EXPECT_STREQ(static_cast<SteamOfflineInterface*>(utils)->version, "SteamUtils010");
  EXPECT_EQ(api.m_contextInit(&g_record), utils);
  EXPECT_EQ(g_initialiseCalls, 2);
  EXPECT_EQ(g_record.interface, utils);
  api.m_shutdown();
}

TEST(SteamClientLibrary, TheProgramFolderHoldsTheRunningProgram) {
  char folder[PATH_MAX];
  ASSERT_TRUE(paSteamClientLibrary::GetProgramFolder(folder, sizeof(folder)));
  EXPECT_EQ(folder[0], '/');
  EXPECT_EQ(access((std::string(folder) + "/test_engine_app").c_str(), X_OK), 0) << folder;
  char tiny[4];
  EXPECT_FALSE(paSteamClientLibrary::GetProgramFolder(tiny, sizeof(tiny)));
}

void ReportHandle(void*) {
  fprintf(stderr, "handle %s, table %s\n", paSteamClientLibrary::GetHandle() ? "kept" : "forgotten",
          paSteam::GetTableForLoading().m_loaded ? "loaded" : "not loaded");
  fflush(stderr);
}

TEST(SteamClientLibraryDeathTest, AMissingLibraryIsFatal) {
  std::string folder = ::testing::TempDir() + "steam_empty_XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  EXPECT_EXIT(
      {
        paSteamClientLibrary::Unload();
        paFatalErrorHook = ReportHandle;
        paSteamClientLibrary::LoadFrom(folder.c_str());
      },
      ::testing::KilledBySignal(SIGABRT), "^Failed to load steam dll\nhandle forgotten, table not loaded\n");
  rmdir(folder.c_str());
}

TEST(SteamClientLibraryDeathTest, ALibraryMissingAnEntryPointIsUnloadedAndFatal) {
  EXPECT_EXIT(
      {
        paSteamClientLibrary::Unload();
        paFatalErrorHook = ReportHandle;
        paSteamClientLibrary::LoadFrom(DECIDER_TEST_INCOMPLETE_STEAM_FOLDER);
      },
      ::testing::KilledBySignal(SIGABRT), "^Failed to load all functions\nhandle forgotten, table not loaded\n");
}

}  // namespace
