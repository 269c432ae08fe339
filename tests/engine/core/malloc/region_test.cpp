#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/malloc/heap_test_support.h"

namespace {

// Segments and large blocks share the region: segments are carved from the
// top free range, come back through the bit map, and rejoin the free range
// once they touch it.
TEST_F(HeapTest, SegmentsReturnedOutOfOrderRejoinTheFreeSpace) {
  paHeapManager& manager = paHeapManager::Get();
  std::vector<void*> blocks;
  blocks.reserve(12);  // no Global-heap segment may be carved in between
  const uint64_t topBefore = manager.GetTopFreeBytes();
  const uint64_t usedBefore = manager.GetUsedBytes();

  // One medium block per segment: each is over half a segment.
  for (int i = 0; i < 12; ++i) blocks.push_back(m_heap->Alloc(70000, 0));
  EXPECT_EQ(m_heap->GetSegmentBytes(), 12 * kSegmentSize);
  EXPECT_EQ(manager.GetUsedBytes(), usedBefore + 12 * kSegmentSize);
  EXPECT_EQ(manager.GetTopFreeBytes(), topBefore - 12 * kSegmentSize);

  // Free every other segment first (they wait in the bit map), then the rest.
  for (size_t i = 0; i < blocks.size(); i += 2) paHeap::Free(blocks[i]);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 6 * kSegmentSize);
  for (size_t i = 1; i < blocks.size(); i += 2) paHeap::Free(blocks[i]);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 0u);
  EXPECT_EQ(manager.GetUsedBytes(), usedBefore);
  EXPECT_EQ(manager.GetTopFreeBytes(), topBefore) << "the sentinel moved back up";
  EXPECT_EQ(manager.GetFreeSegmentCount(), 0);
  EXPECT_GE(ValidateRanges(manager.GetLargeAllocator(), manager.GetLock()), 1);
}

TEST_F(HeapTest, FreedSegmentsAreReusedNearestTheRegionEndFirst) {
  paHeapManager& manager = paHeapManager::Get();
  void* first = m_heap->Alloc(70000, 0);
  void* second = m_heap->Alloc(70000, 0);
  void* keep = m_heap->Alloc(70000, 0);  // keeps the other two away from the sentinel
  ASSERT_GT(SegmentOf(first), SegmentOf(second)) << "segments are carved downwards";
  paHeap::Free(second);
  paHeap::Free(first);
  EXPECT_EQ(manager.GetFreeSegmentCount(), 2);
  void* again = m_heap->Alloc(70000, 0);
  EXPECT_EQ(SegmentOf(again), SegmentOf(first)) << "the free segment nearest the region end";
  paHeap::Free(again);
  paHeap::Free(keep);
  EXPECT_EQ(manager.GetFreeSegmentCount(), 0);
}

TEST_F(HeapTest, LargeBlocksGrowFromTheRegionStartAndMergeWhenFreed) {
  paHeapManager& manager = paHeapManager::Get();
  const uint64_t largeBefore = manager.GetLargeBytes();
  std::mt19937 random(3);
  std::vector<void*> blocks;
  for (int i = 0; i < 64; ++i) {
    const size_t size = 98304 + random() % (4 << 20);
    void* block = m_heap->Alloc(size, i % 5 == 0 ? 4096 : 0);
    ASSERT_NE(block, nullptr);
    ASSERT_LE(reinterpret_cast<uintptr_t>(block), manager.GetTopSentinelAddress());
    ASSERT_TRUE(IsAligned(block, i % 5 == 0 ? 4096 : 16));
    static_cast<char*>(block)[0] = 1;
    static_cast<char*>(block)[size - 1] = 2;
    ASSERT_GE(paHeap::GetBlockSize(block), size);
    blocks.push_back(block);
  }
  EXPECT_GT(manager.GetLargeBytes(), largeBefore);
  EXPECT_EQ(m_heap->LargeBytes().Value(), manager.GetLargeBytes() - largeBefore);
  std::shuffle(blocks.begin(), blocks.end(), random);
  for (void* block : blocks) {
    ASSERT_EQ(paHeap::Free(block), m_heap);
    ASSERT_GE(ValidateRanges(manager.GetLargeAllocator(), manager.GetLock()), 1);
  }
  EXPECT_EQ(manager.GetLargeBytes(), largeBefore);
  EXPECT_EQ(m_heap->GetHeldBytes(), 0u);
}

}  // namespace
