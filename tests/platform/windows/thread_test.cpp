#include "platform/windows/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

struct Probe {
  std::atomic<int> runs{0};
  std::atomic<uint32_t> id{0};
  char name[32] = {};
  const char* nameToSet = nullptr;
};

uint32_t Record(void* argument) {
  auto* probe = static_cast<Probe*>(argument);
  if (probe->nameToSet) {
    platform::SetCurrentThreadName(probe->nameToSet);
    platform::GetCurrentThreadName(probe->name, sizeof(probe->name));
  }
  probe->id = platform::GetCurrentThreadId();
  probe->runs.fetch_add(1);
  return 0;
}

}  // namespace

TEST(PlatformThread, RunsOnlyAfterResumeAndReportsItsId) {
  Probe probe;
  uint32_t id = 0;
  platform::ThreadHandle handle = platform::CreateSuspendedThread(Record, &probe, 64 * 1024, &id);
  ASSERT_NE(handle, platform::kNoThread);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, platform::GetCurrentThreadId());

  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(probe.runs.load(), 0) << "a suspended thread must not run";

  EXPECT_EQ(platform::ResumeThread(handle), 1);
  EXPECT_EQ(platform::ResumeThread(handle), 0) << "already running";
  platform::WaitForThreadAndClose(handle);
  EXPECT_EQ(probe.runs.load(), 1);
  EXPECT_EQ(probe.id.load(), id);
}

TEST(PlatformThread, ResumeOfNoThreadFails) { EXPECT_EQ(platform::ResumeThread(platform::kNoThread), -1); }

TEST(PlatformThread, NamesKeepTheirFirstFifteenBytesOnWholeCharacters) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"InitThread", "InitThread"},
      {"AsyncFileSystem", "AsyncFileSystem"},                 // exactly 15 bytes
      {"paJobWorkerThread 3 (pri 2)", "paJobWorkerThre"},     // cut to 15
      {"Fourteen chars\xC3\xA9", "Fourteen chars"},           // an é would straddle the cut
  };
  for (const Case& c : cases) {
    Probe probe;
    probe.nameToSet = c.name;
    platform::ThreadHandle handle = platform::CreateSuspendedThread(Record, &probe, 0, nullptr);
    ASSERT_NE(handle, platform::kNoThread);
    platform::ResumeThread(handle);
    platform::WaitForThreadAndClose(handle);
    EXPECT_EQ(std::string(probe.name), c.expected) << c.name;
  }
}
