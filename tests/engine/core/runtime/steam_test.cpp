#include "engine/core/runtime/steam.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "engine/core/fatal_error.h"

namespace {

void ReportFatalStop(void*) {
  fprintf(stderr, "fatal stop\n");
  fflush(stderr);
}

// Nothing in this program loads the library, so every door to it is shut.
TEST(SteamDeathTest, EveryAccessorStopsWhileTheLibraryIsNotLoaded) {
  using Getter = void* (*)(void**);
  const struct {
    const char* name;
    Getter getter;
  } getters[] = {
      {"GetApps", paSteam::GetApps},
      {"GetFriends", paSteam::GetFriends},
      {"GetMatchmaking", paSteam::GetMatchmaking},
      {"GetUser", paSteam::GetUser},
      {"GetUserStats", paSteam::GetUserStats},
      {"GetNetworkingUtils", paSteam::GetNetworkingUtils},
      {"GetUtils", paSteam::GetUtils},
  };
  ASSERT_FALSE(paSteam::GetTableForLoading().m_loaded);
  EXPECT_EXIT(
      {
        paFatalErrorHook = ReportFatalStop;
        paSteam::GetApi().m_runCallbacks();
      },
      ::testing::KilledBySignal(SIGABRT), "fatal stop");
  for (const auto& entry : getters) {
    EXPECT_EXIT(
        {
          paFatalErrorHook = ReportFatalStop;
          void* slot = nullptr;
          entry.getter(&slot);
        },
        ::testing::KilledBySignal(SIGABRT), "fatal stop")
        << entry.name;
  }
}

}  // namespace
