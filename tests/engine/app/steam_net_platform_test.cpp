#include "engine/app/steam_net_platform.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "engine/app/steam_client_library.h"
#include "engine/core/runtime/error_code.h"
#include "engine/core/runtime/steam.h"
#include "platform/windows/winsock.h"

namespace {

template <class Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(dlsym(paSteamClientLibrary::GetHandle(), name));
}

// The offline library loaded and started with its user logged on, and
// sockets held once by some other part of the program, so that a clean-up
// the platform should not make shows in the count.
class SteamNetPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSockets();
    paSteamClientLibrary::Unload();
    paSteamClientLibrary::LoadFrom(DECIDER_TEST_STEAM_FOLDER);
    Lookup<SteamOfflineFailInitFunction>("SteamOffline_FailInit")(nullptr);
    SetLoggedOn(true);
    char errorText[kSteamErrorTextBytes];
    ASSERT_EQ(paSteam::GetApi().m_initFlat(errorText), kSteamInitOk);
    platform::WsaData data{};
    ASSERT_EQ(platform::WSAStartup(platform::kWinsockVersion22, &data), 0);
  }
  void TearDown() override {
    SetLoggedOn(true);
    paSteam::GetApi().m_shutdown();
    paSteamClientLibrary::Unload();
    ResetSockets();
  }

  static void ResetSockets() {
    platform::SetWinsockStartupFailure(0);
    platform::SetWinsockHighestVersion(platform::kWinsockVersion22);
    while (platform::GetWinsockStartupCount() > 0) platform::WSACleanup();
  }
  static void SetLoggedOn(bool loggedOn) {
    Lookup<SteamOfflineSetLoggedOnFunction>("SteamOffline_SetLoggedOn")(loggedOn);
  }
  static int64_t LoggedOnQueries() {
    return Lookup<SteamOfflineLoggedOnQueryCountFunction>("SteamOffline_LoggedOnQueryCount")();
  }
};

// Sockets started by the platform are given back exactly once, whichever of
// Shutdown and the destructor comes first; the other user's start-up stays.
TEST_F(SteamNetPlatformTest, AStartedPlatformGivesSocketsBackOnce) {
  for (const bool shutDownFirst : {false, true}) {
    std::unique_ptr<paNetPlatform> owner = std::make_unique<paSteamNetPlatform>();
    auto& steam = static_cast<paSteamNetPlatform&>(*owner);
    owner->Initialise();
    EXPECT_EQ(steam.GetStartUpError(), 0u);
    EXPECT_FALSE(steam.IsAppsInterfaceMissing());
    EXPECT_EQ(owner->GetPlatformType(), 4);
    EXPECT_EQ(platform::GetWinsockStartupCount(), 2);
    if (shutDownFirst) {
      owner->Shutdown();
      EXPECT_EQ(platform::GetWinsockStartupCount(), 1);
    }
    owner.reset();
    EXPECT_EQ(platform::GetWinsockStartupCount(), 1) << "shut down first: " << shutDownFirst;
  }
}

TEST_F(SteamNetPlatformTest, AFailedStartUpIsRecordedAndNeverCleanedUp) {
  const uint64_t socketApiError = static_cast<uint32_t>(paErrorCodeValue(EErrorCode::SOCKET_API_ERROR));
  const struct {
    int32_t failure;
    uint16_t highestVersion;
    uint64_t startUpError;
  } cases[] = {
      {platform::kWsaSysNotReady, platform::kWinsockVersion22, (uint64_t{10091} << 32) | socketApiError},
      {platform::kWsaVerNotSupported, platform::kWinsockVersion22, (uint64_t{10092} << 32) | socketApiError},
      // Sockets start, but only at 1.1: the start-up is given back at once.
      {0, platform::MakeWinsockVersion(1, 1), paSteamNetPlatform::kVersionMismatchError},
  };
  for (const auto& c : cases) {
    platform::SetWinsockStartupFailure(c.failure);
    platform::SetWinsockHighestVersion(c.highestVersion);
    auto* steam = new paSteamNetPlatform();
    steam->Initialise();
    EXPECT_EQ(steam->GetStartUpError(), c.startUpError) << c.failure;
    EXPECT_EQ(platform::GetWinsockStartupCount(), 1) << c.failure;
    steam->Shutdown();
    delete steam;
    EXPECT_EQ(platform::GetWinsockStartupCount(), 1) << "no clean-up of another's start-up: " << c.failure;
  }
}

TEST_F(SteamNetPlatformTest, SignedInIsTheLoggedOnAnswerOfSteamsUser) {
  paSteamNetPlatform steam;
  steam.Initialise();
  for (const bool loggedOn : {true, false}) {
    SetLoggedOn(loggedOn);
    const int64_t queries = LoggedOnQueries();
    EXPECT_EQ(steam.IsSignedIn(), loggedOn);
    EXPECT_EQ(LoggedOnQueries(), queries + 1);
  }
  // Steam shut down since: no user interface, so no user signed in.
  SetLoggedOn(true);
  paSteam::GetApi().m_shutdown();
  EXPECT_FALSE(steam.IsSignedIn());
}

TEST_F(SteamNetPlatformTest, WithoutTheAppsInterfaceNoUserIsSignedInAndSteamIsNotAsked) {
  // Steam not started: the apps interface is not handed out.
  paSteam::GetApi().m_shutdown();
  paSteamNetPlatform steam;
  steam.Initialise();
  EXPECT_TRUE(steam.IsAppsInterfaceMissing());
  EXPECT_EQ(steam.GetStartUpError(), 0u) << "sockets start all the same";

  // Started later with its user logged on, the answer stays the one of
  // the initialisation.
  char errorText[kSteamErrorTextBytes];
  ASSERT_EQ(paSteam::GetApi().m_initFlat(errorText), kSteamInitOk);
  const int64_t queries = LoggedOnQueries();
  EXPECT_FALSE(steam.IsSignedIn());
  EXPECT_EQ(LoggedOnQueries(), queries);
}

using SteamNetPlatformDeathTest = SteamNetPlatformTest;

TEST_F(SteamNetPlatformDeathTest, WithoutTheClientLibraryInitialiseAndSignedInStop) {
  paSteamNetPlatform initialised;
  initialised.Initialise();
  paSteamClientLibrary::Unload();
  EXPECT_EXIT(paSteamNetPlatform().Initialise(), ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT((void)initialised.IsSignedIn(), ::testing::KilledBySignal(SIGABRT), "");
  paSteamClientLibrary::LoadFrom(DECIDER_TEST_STEAM_FOLDER);
}

}  // namespace
