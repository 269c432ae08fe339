#include "engine/app/game_engine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>

#include "engine/app/fatal_error_handler.h"
#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "platform/windows/thread.h"

namespace {

TEST(GameEngine, ObservesThreadsAndOnInitialiseTakesOverTheFailurePaths) {
  {
    paGameEngine engine;
    EXPECT_EQ(paThreadObserver::GetInstalled(), &engine);
    EXPECT_TRUE(engine.Initialise());
    EXPECT_EQ(paFatalErrorHook, &paOnFatalError);
    EXPECT_EQ(std::get_terminate(), &paOnUncaughtException);
    EXPECT_EQ(paHeapManager::Get().GetOutOfMemoryHandler(), &engine);
    EXPECT_EQ(engine.GetMainThreadId(), platform::GetCurrentThreadId());
  }
  EXPECT_EQ(paThreadObserver::GetInstalled(), nullptr);
  EXPECT_EQ(paHeapManager::Get().GetOutOfMemoryHandler(), nullptr);
}

TEST(GameEngineDeathTest, RunningOutOfMemoryStopsTheProgram) {
  EXPECT_EXIT(
      {
        paGameEngine engine;
        engine.Initialise();
        static_cast<void>(paAlloc(size_t{1} << 50));
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

TEST(GameEngineDeathTest, AnUncaughtExceptionEndsInTheFatalStop) {
  EXPECT_EXIT(
      {
        paGameEngine engine;
        engine.Initialise();
        std::terminate();
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
