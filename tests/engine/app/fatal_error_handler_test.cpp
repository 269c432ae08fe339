#include "engine/app/fatal_error_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "engine/core/fatal_error.h"

namespace {

// Names the exception it was handed, then returns as the real hook never
// does, so the terminate handler's own end is seen too.
void NamingHook(void* information) {
  try {
    std::rethrow_exception(*static_cast<std::exception_ptr*>(information));
  } catch (int value) {
    fprintf(stderr, "hook saw %d\n", value);
  }
}

TEST(FatalErrorHandlerDeathTest, AnUncaughtExceptionReachesTheHookThroughTheFilterAndAborts) {
  EXPECT_EXIT(
      {
        std::set_terminate(paOnUncaughtException);
        paFatalErrorHook = NamingHook;
        try {
          throw 7;
        } catch (...) {
          std::terminate();
        }
      },
      ::testing::KilledBySignal(SIGABRT), "hook saw 7");
}

}  // namespace
