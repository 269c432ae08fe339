#include "platform/windows/virtual_memory.h"

#include <gtest/gtest.h>

#include "platform/windows/performance_counter.h"
#include "platform/windows/system_info.h"

TEST(PlatformVirtualMemory, FixedAddressIsTakenOnceAndNeverReplaced) {
  void* anywhere = platform::ReserveAndCommitAnywhere(1 << 20);
  ASSERT_NE(anywhere, nullptr);
  const auto address = reinterpret_cast<uintptr_t>(anywhere);
  platform::Release(anywhere, 1 << 20);

  ASSERT_TRUE(platform::ReserveAndCommitAt(address, 1 << 20));
  auto* bytes = reinterpret_cast<unsigned char*>(address);
  bytes[0] = 1;
  bytes[(1 << 20) - 1] = 2;
  // A second reservation over a live mapping is refused and leaves it intact.
  EXPECT_FALSE(platform::ReserveAndCommitAt(address, 1 << 20));
  EXPECT_FALSE(platform::ReserveAndCommitAt(address + 65536, 65536));
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[(1 << 20) - 1], 2);
  platform::Release(anywhere, 1 << 20);
}

TEST(PlatformSystem, ProcessorCountAndCounter) {
  EXPECT_GE(platform::GetProcessorCount(), 1);
  EXPECT_EQ(platform::QueryPerformanceFrequency(), 1'000'000'000);
  const int64_t first = platform::QueryPerformanceCounter();
  const int64_t second = platform::QueryPerformanceCounter();
  EXPECT_GT(first, 0);
  EXPECT_GE(second, first);
}
