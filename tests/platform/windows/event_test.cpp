#include "platform/windows/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using platform::EventHandle;

namespace {

// Closes the events of a test, whatever it asserted.
struct Events {
  std::vector<EventHandle> handles;
  EventHandle Add(bool manual, bool initial) {
    handles.push_back(platform::CreateEvent(manual, initial));
    return handles.back();
  }
  ~Events() {
    for (EventHandle e : handles) platform::CloseEvent(e);
  }
};

}  // namespace

TEST(PlatformEvent, AutoResetIsTakenByOneWaitManualResetStays) {
  Events events;
  EventHandle automatic = events.Add(false, true);
  EventHandle manual = events.Add(true, true);

  EXPECT_EQ(platform::WaitForEvent(automatic, 0), platform::kWaitObject0);
  EXPECT_EQ(platform::WaitForEvent(automatic, 0), platform::kWaitTimeout) << "the wait reset it";
  EXPECT_EQ(platform::WaitForEvent(manual, 0), platform::kWaitObject0);
  EXPECT_EQ(platform::WaitForEvent(manual, 0), platform::kWaitObject0) << "stays signalled";
  ASSERT_TRUE(platform::ResetEvent(manual));
  EXPECT_EQ(platform::WaitForEvent(manual, 0), platform::kWaitTimeout);

  // Two signals with no one waiting leave one signal.
  ASSERT_TRUE(platform::SetEvent(automatic));
  ASSERT_TRUE(platform::SetEvent(automatic));
  EXPECT_EQ(platform::WaitForEvent(automatic, 0), platform::kWaitObject0);
  EXPECT_EQ(platform::WaitForEvent(automatic, 0), platform::kWaitTimeout);
}

TEST(PlatformEvent, WaitForAnyTakesTheLowestSignalledIndexOnly) {
  Events events;
  EventHandle set[3] = {events.Add(false, false), events.Add(false, true), events.Add(false, true)};
  EXPECT_EQ(platform::WaitForAnyEvent(set, 3, 0), platform::kWaitObject0 + 1);
  EXPECT_EQ(platform::WaitForAnyEvent(set, 3, 0), platform::kWaitObject0 + 2) << "index 2 was left signalled";
  EXPECT_EQ(platform::WaitForAnyEvent(set, 3, 0), platform::kWaitTimeout);
}

TEST(PlatformEvent, BadArgumentsFail) {
  Events events;
  EventHandle one = events.Add(false, true);
  EventHandle withNull[2] = {one, nullptr};
  EXPECT_EQ(platform::WaitForAnyEvent(withNull, 2, 0), platform::kWaitFailed);
  EXPECT_EQ(platform::WaitForAnyEvent(&one, 0, 0), platform::kWaitFailed);
  std::vector<EventHandle> tooMany(platform::kMaxWaitEvents + 1, one);
  EXPECT_EQ(platform::WaitForAnyEvent(tooMany.data(), platform::kMaxWaitEvents + 1, 0), platform::kWaitFailed);
  EXPECT_EQ(platform::WaitForEvent(nullptr, 0), platform::kWaitFailed);
  EXPECT_FALSE(platform::SetEvent(nullptr));
  EXPECT_FALSE(platform::ResetEvent(nullptr));
  EXPECT_EQ(platform::WaitForEvent(one, 0), platform::kWaitObject0) << "the failed waits took nothing";
}

TEST(PlatformEvent, TimedWaitEndsAfterItsTimeOut) {
  Events events;
  EventHandle set[2] = {events.Add(false, false), events.Add(true, false)};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::WaitForAnyEvent(set, 2, 30), platform::kWaitTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // The waiter left both events: a later signal stays for the next wait.
  platform::SetEvent(set[0]);
  EXPECT_EQ(platform::WaitForEvent(set[0], 0), platform::kWaitObject0);
}

// Several threads wait for any of {wake (auto-reset), quit (manual-reset)}.
// Each signal of wake must release exactly one of them, even when every
// thread also waits on other events, and quit must release them all.
TEST(PlatformEvent, EachAutoResetSignalReleasesExactlyOneSleeper) {
  constexpr int kThreads = 4;
  constexpr int kSignals = 200;
  Events events;
  EventHandle wake = events.Add(false, false);
  EventHandle quit = events.Add(true, false);
  EventHandle spare = events.Add(false, false);  // never signalled; widens the wait
  std::atomic<int> released{0};
  std::atomic<int> waiting{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      EventHandle set[3] = {spare, wake, quit};
      for (;;) {
        waiting.fetch_add(1);
        const uint32_t result = platform::WaitForAnyEvent(set, 3, platform::kInfinite);
        waiting.fetch_sub(1);
        if (result == platform::kWaitObject0 + 2) return;
        ASSERT_EQ(result, platform::kWaitObject0 + 1);
        released.fetch_add(1);
      }
    });
  }

  for (int s = 1; s <= kSignals; ++s) {
    platform::SetEvent(wake);
    while (released.load() < s) std::this_thread::yield();
  }
  platform::SetEvent(quit);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(released.load(), kSignals) << "no signal released two threads";
  EXPECT_EQ(platform::WaitForEvent(wake, 0), platform::kWaitTimeout) << "every signal was taken";
}
