#include "engine/core/malloc/std_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"

namespace {

TEST(StdAllocator, SmallBlocksComeStraightFromGlobalLargeOnesAre32Aligned) {
  paHeap* global = paHeapManager::Get().GetGlobalHeap();
  EXPECT_EQ(paStdAllocator::Allocate(0), nullptr);

  void* small = paStdAllocator::Allocate(100);
  EXPECT_EQ(paHeap::GetBlockSize(small), 112u) << "an ordinary Global block, 16-aligned";
  paStdAllocator::Deallocate(small, 100);

  for (size_t size : {size_t{4096}, size_t{5000}, size_t{200000}}) {
    auto* block = static_cast<char*>(paStdAllocator::Allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u) << size;
    void* raw;
    memcpy(&raw, block - 8, sizeof(raw));
    EXPECT_GE(block - static_cast<char*>(raw), 8);
    EXPECT_LE(block - static_cast<char*>(raw), 39);
    EXPECT_GE(paHeap::GetBlockSize(raw), size + 39);
    memset(block, 1, size);
    paStdAllocator::Deallocate(block, size);
  }
  EXPECT_EQ(global->GetName(), std::string("Global"));
}

TEST(StdAllocator, ServesStandardContainers) {
  std::vector<int, paStdAllocatorFor<int>> values;
  for (int i = 0; i < 5000; ++i) values.push_back(i);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % 32, 0u);
  long sum = 0;
  for (int v : values) sum += v;
  EXPECT_EQ(sum, 5000L * 4999 / 2);
}

TEST(StdAllocatorDeathTest, OverflowingSizesStop) {
  EXPECT_DEATH(static_cast<void>(paStdAllocator::Allocate(SIZE_MAX - 10)), "");
}

}  // namespace
