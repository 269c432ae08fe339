#include "engine/core/fatal_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

void ReportHook(void* information) {
  fprintf(stderr, "hook called with %s\n", information ? "information" : "null");
  fflush(stderr);
}

TEST(FatalError, TheDebugBreakPredicateAlwaysDeclines) { EXPECT_FALSE(paReturnFalse()); }

TEST(FatalErrorDeathTest, RunsTheInstalledHookWithNullThenAborts) {
  EXPECT_EXIT(
      {
        paFatalErrorHook = ReportHook;
        paFatalStop();
      },
      ::testing::KilledBySignal(SIGABRT), "hook called with null");
}

TEST(FatalErrorDeathTest, AbortsWithoutAHook) {
  EXPECT_EXIT(
      {
        paFatalErrorHook = nullptr;
        paFatalError();
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
