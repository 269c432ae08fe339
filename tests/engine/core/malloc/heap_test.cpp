#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/malloc/heap_test_support.h"

namespace {

bool IsPageBlock(const void* block) {
  return reinterpret_cast<uintptr_t>(block) > paHeapManager::Get().GetTopSentinelAddress() &&
         SegmentOf(block)->kind == kPageSegmentKind;
}

bool IsLargeBlock(const void* block) {
  return reinterpret_cast<uintptr_t>(block) <= paHeapManager::Get().GetTopSentinelAddress();
}

TEST_F(HeapTest, SmallRequestsLandInTheFirstClassThatFitsSizeAndAlignment) {
  struct Case {
    size_t size;
    size_t alignment;
    size_t blockSize;
  };
  const Case cases[] = {
      {0, 0, 16},     // 0 allocates as 4, default alignment 16
      {1, 0, 16},   {20, 4, 20},    {20, 0, 32},   {12, 4, 12},   {8, 8, 8},
      {33, 0, 48},  {100, 8, 104},  {100, 0, 112}, {130, 4, 132}, {200, 64, 256},
      {260, 32, 384},  // classes 304 and 336 are only 16-aligned
      {480, 0, 480}, {401, 4, 460}, {129, 128, 256},
  };
  for (const Case& c : cases) {
    void* block = m_heap->Alloc(c.size, c.alignment);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(IsPageBlock(block)) << c.size << "/" << c.alignment;
    EXPECT_EQ(paHeap::GetBlockSize(block), c.blockSize) << c.size << "/" << c.alignment;
    EXPECT_TRUE(IsAligned(block, c.alignment ? c.alignment : 16)) << c.size << "/" << c.alignment;
    memset(block, 0xAB, paHeap::GetBlockSize(block));
    EXPECT_EQ(paHeap::Free(block), m_heap);
  }
}

TEST_F(HeapTest, OverAlignedOrOver480BytesBecomeHeadedBlocks) {
  struct Case {
    size_t size;
    size_t alignment;
  };
  const Case cases[] = {{8, 256}, {4, 4096}, {481, 0}, {473, 64}, {1000, 0}, {5000, 64}};
  for (const Case& c : cases) {
    void* block = m_heap->Alloc(c.size, c.alignment);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(IsPageBlock(block)) << c.size << "/" << c.alignment;
    EXPECT_TRUE(IsAligned(block, c.alignment ? c.alignment : 16)) << c.size << "/" << c.alignment;
    EXPECT_GE(paHeap::GetBlockSize(block), c.size);
    memset(block, 0xCD, c.size);
    EXPECT_EQ(paHeap::Free(block), m_heap);
  }
  EXPECT_EQ(m_heap->GetHeldBytes(), 0u) << "every medium segment went back";
}

TEST_F(HeapTest, MediumBlockReportsItsRoundedSizeOrWholeRange) {
  void* block = m_heap->Alloc(1000, 0);
  EXPECT_GE(paHeap::GetBlockSize(block), 1008u);
  paHeap::Free(block);
}

TEST_F(HeapTest, HeadedRequestsOf96KiBAndMoreComeFromTheRegion) {
  // 98256 rounds to 98256 + 32 = 98288 bytes: medium. 98272 makes 98304: large.
  void* medium = m_heap->Alloc(98256, 0);
  void* large = m_heap->Alloc(98272, 0);
  EXPECT_FALSE(IsLargeBlock(medium));
  EXPECT_EQ(SegmentOf(medium)->kind, kMediumSegmentKind);
  EXPECT_TRUE(IsLargeBlock(large));
  EXPECT_EQ(m_heap->LargeBytes().Value(), 98304u);
  EXPECT_EQ(m_heap->GetSegmentBytes(), kSegmentSize);
  EXPECT_EQ(m_heap->GetHeldBytes(), kSegmentSize + 98304u);

  EXPECT_EQ(paHeap::Free(large), m_heap);
  EXPECT_EQ(paHeap::Free(medium), m_heap);
  EXPECT_EQ(m_heap->GetHeldBytes(), 0u);
  EXPECT_EQ(m_heap->GetPeakHeldBytes(), kSegmentSize + 98304u);
  m_heap->ResetPeaks();
  EXPECT_EQ(m_heap->GetPeakHeldBytes(), 0u);
}

TEST_F(HeapTest, EmptyPagesGoBackToTheirSegmentAtOnce) {
  const paSegmentCache& cache = m_heap->GetSegmentCache();

  // A page that empties while it is still the bump page.
  void* first = m_heap->Alloc(64, 0);
  void* second = m_heap->Alloc(64, 0);
  EXPECT_EQ(cache.PageBytes().Value(), kPageSize);
  EXPECT_EQ(cache.PageSegmentBytes().Value(), kSegmentSize);
  paHeap::Free(first);
  EXPECT_EQ(cache.PageBytes().Value(), kPageSize);
  paHeap::Free(second);
  EXPECT_EQ(cache.PageBytes().Value(), 0u);
  EXPECT_EQ(cache.PageSegmentBytes().Value(), 0u) << "a segment with all pages free is released";
  EXPECT_EQ(m_heap->GetSegmentBytes(), 0u);

  // A page used up (no longer the bump page) that joins the class list when a
  // block comes back, then leaves it when the last one does.
  // Pages start 32 bytes past a 64-byte boundary, so the first 64-aligned
  // block lies 96 bytes in: 64 blocks fit.
  const int blocksPerPage = 64;
  std::vector<void*> blocks;
  for (int i = 0; i < blocksPerPage; ++i) blocks.push_back(m_heap->Alloc(64, 0));
  const paSizeClass* sizeClass = m_heap->GetClassForStep(64 / 4 - 1);
  EXPECT_EQ(sizeClass->GetBumpPage(), nullptr) << "the page is used up";
  EXPECT_EQ(cache.PageBytes().Value(), kPageSize);
  paHeap::Free(blocks[5]);
  EXPECT_NE(sizeClass->GetFirstListedPage(), nullptr);
  EXPECT_EQ(m_heap->Alloc(64, 0), blocks[5]) << "the freed block is reused first";
  for (void* block : blocks) paHeap::Free(block);
  EXPECT_EQ(sizeClass->GetFirstListedPage(), nullptr);
  EXPECT_EQ(cache.PageBytes().Value(), 0u);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 0u);
}

TEST_F(HeapTest, ManyPagesOfManyClassesShareSegmentsAndAllReturn) {
  std::mt19937 random(7);
  std::vector<void*> blocks;
  for (int i = 0; i < 20000; ++i) {
    const size_t size = 1 + random() % 480;
    void* block = m_heap->Alloc(size, 0);
    ASSERT_NE(block, nullptr);
    memset(block, i & 0xFF, size);
    blocks.push_back(block);
  }
  EXPECT_GT(m_heap->GetSegmentBytes(), 2 * kSegmentSize);
  std::shuffle(blocks.begin(), blocks.end(), random);
  for (void* block : blocks) ASSERT_EQ(paHeap::Free(block), m_heap);
  EXPECT_EQ(m_heap->GetSegmentCache().PageBytes().Value(), 0u);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 0u);
}

TEST_F(HeapTest, MediumRangesMergeAndKeepTheirTreeValid) {
  std::mt19937 random(11);
  std::vector<void*> blocks;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 500; ++i) {
      const size_t size = 481 + random() % 60000;
      void* block = m_heap->Alloc(size, i % 7 == 0 ? 256 : 0);
      ASSERT_NE(block, nullptr);
      memset(block, 0x5A, size);
      blocks.push_back(block);
    }
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (size_t i = 0; i < blocks.size() / 2; ++i) paHeap::Free(blocks[i]);
    blocks.erase(blocks.begin(), blocks.begin() + static_cast<long>(blocks.size() / 2));
    ASSERT_GE(ValidateRanges(m_heap->GetMediumAllocator(), m_heap->GetMediumAllocator().Lock()), 0);
  }
  for (void* block : blocks) paHeap::Free(block);
  EXPECT_EQ(ValidateRanges(m_heap->GetMediumAllocator(), m_heap->GetMediumAllocator().Lock()), 0);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 0u) << "whole medium segments go back";
}

TEST_F(HeapTest, ReserveServesSegmentsUntilTheHeapIsDestroyed) {
  paHeapManager& manager = paHeapManager::Get();
  const uint64_t regionSegmentsBefore = manager.GetSegmentBytes();
  m_heap->Reserve(3 * kSegmentSize - 1);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 3 * kSegmentSize);
  EXPECT_EQ(manager.GetSegmentBytes(), regionSegmentsBefore + 3 * kSegmentSize);

  void* small = m_heap->Alloc(16, 0);
  void* medium = m_heap->Alloc(2000, 0);
  EXPECT_EQ(SegmentOf(small)->reserveFlag, 1);
  EXPECT_EQ(SegmentOf(medium)->reserveFlag, 1);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 3 * kSegmentSize) << "no new segment while the reserve lasts";
  paHeap::Free(small);
  paHeap::Free(medium);
  EXPECT_EQ(m_heap->GetSegmentBytes(), 3 * kSegmentSize) << "reserved segments stay with the heap";

  manager.DestroyHeap(m_heap);
  EXPECT_EQ(manager.GetSegmentBytes(), regionSegmentsBefore);
  m_heap = manager.CreateHeap("test", 0);  // for TearDown
}

TEST(HeapManager, DestroyedStorageIsReusedAndPlacesStayDistinct) {
  paHeapManager& manager = paHeapManager::Get();
  const int32_t before = manager.GetHeapCount();
  paHeap* a = manager.CreateHeap("a", 0);
  paHeap* b = manager.CreateHeap("b", 1);
  EXPECT_EQ(manager.GetHeapCount(), before + 2);
  manager.DestroyHeap(a);
  EXPECT_EQ(manager.GetHeapCount(), before + 1);
  EXPECT_EQ(manager.GetHeap(before), b) << "later heaps move down one place";
  paHeap* c = manager.CreateHeap("c", 0);
  EXPECT_EQ(c, a) << "the freed storage is the next one handed out";
  EXPECT_STREQ(c->GetName(), "c");

  std::vector<paHeap*> made = {b, c};
  while (manager.GetHeapCount() < kMaxHeaps) made.push_back(manager.CreateHeap("more", 0));
  std::vector<paHeap*> all;
  for (int32_t i = 0; i < kMaxHeaps; ++i) all.push_back(manager.GetHeap(i));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "16 distinct places";
  for (paHeap* heap : made) manager.DestroyHeap(heap);
  EXPECT_EQ(manager.GetHeapCount(), before);
}

TEST(HeapManager, HeapNamesAreCutToWholeCharactersWithin31Bytes) {
  paHeapManager& manager = paHeapManager::Get();
  // 30 ASCII bytes then a two-byte character: it would end at byte 32.
  const std::string name = std::string(30, 'n') + "\xC3\xA9" + "tail";
  paHeap* heap = manager.CreateHeap(name.c_str(), 0);
  EXPECT_EQ(std::string(heap->GetName()), std::string(30, 'n'));
  manager.DestroyHeap(heap);
}

TEST(HeapManager, GlobalHeapServesNewAndTheFreeFunctions) {
  paHeapManager& manager = paHeapManager::Get();
  EXPECT_STREQ(manager.GetGlobalHeap()->GetName(), "Global");
  EXPECT_EQ(manager.GetHeap(0), manager.GetGlobalHeap());

  int* value = new int(5);
  const auto address = reinterpret_cast<uintptr_t>(value);
  EXPECT_GE(address, manager.GetRegionStart());
  EXPECT_LT(address, manager.GetRegionEnd());
  EXPECT_EQ(paHeap::GetBlockSize(value), 16u);
  delete value;

  struct alignas(256) Wide {
    char bytes[256];
  };
  Wide* wide = new Wide;
  EXPECT_TRUE(IsAligned(wide, 256));
  delete wide;

  void* block = paAllocAligned(100, 64);
  EXPECT_TRUE(IsAligned(block, 64));
  EXPECT_EQ(paHeap::Free(block), manager.GetGlobalHeap());
  EXPECT_EQ(paHeap::Free(paAlloc(3)), manager.GetGlobalHeap());
}

TEST(HeapManager, RegionSizeFollowsTheProcessorCount) {
  paHeapManager& manager = paHeapManager::Get();
  // 1500 MiB plus 5 MiB per extra processor, its end rounded down to a segment.
  EXPECT_GE(manager.GetRegionSize(), 1500ull * 1024 * 1024 - kSegmentSize);
  EXPECT_LE(manager.GetRegionSize(), 1655ull * 1024 * 1024);
  EXPECT_EQ(manager.GetRegionEnd() % kSegmentSize, 0u);
#if !defined(DECIDER_SANITIZE)
  EXPECT_GE(manager.GetRegionStart(), 0x40000020000u);
  EXPECT_EQ(manager.GetRegionStart() >> 31, (manager.GetRegionEnd() - 1) >> 31) << "within one 2 GiB span";
#endif
}

}  // namespace

#if defined(DECIDER_SANITIZE)
namespace {
// The sanitizer build marks every engine-heap block that is not handed out,
// so a use after free inside the engine heaps is reported like one from
// malloc: small blocks, medium ranges and large blocks straight from the
// region alike, at the block's first byte and deep inside it.
TEST(HeapSanitizerDeathTest, UseOfAFreedBlockOfAnySizeIsReported) {
  struct Case {
    const char* what;
    size_t size;
    size_t alignment;
    size_t touched;
  };
  const Case cases[] = {
      {"small block", 48, 0, 16},
      {"4 KiB medium block", 4096, 0, 0},
      {"4 KiB medium block, last byte", 4096, 0, 4095},
      {"over-aligned medium block", 200, 256, 8},
      {"large block", 200 * 1024, 0, 0},
      {"large block, far inside", 200 * 1024, 0, 150 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          auto* block = static_cast<volatile char*>(paAllocAligned(c.size, c.alignment));
          paHeap::Free(const_cast<char*>(block));
          block[c.touched] = 1;
        },
        "use-after-poison");
  }
}

// A freed block that merged with a free neighbour is still reported, and a
// block handed out again from the same bytes is usable in full.
TEST(HeapSanitizerDeathTest, MergedRangesStayPoisonedAndReusedOnesDoNot) {
  EXPECT_DEATH(
      {
        paHeap* heap = paHeapManager::Get().CreateHeap("merged", 0);
        char* first = static_cast<char*>(heap->Alloc(4096));
        auto* second = static_cast<volatile char*>(heap->Alloc(4096));
        paHeap::Free(first);
        paHeap::Free(const_cast<char*>(second));  // merges into the range of `first`
        second[0] = 1;
      },
      "use-after-poison");

  paHeap* heap = paHeapManager::Get().CreateHeap("reused", 0);
  for (size_t size : {size_t{4096}, size_t{60000}, size_t{300 * 1024}}) {
    char* block = static_cast<char*>(heap->Alloc(size));
    memset(block, 1, size);
    paHeap::Free(block);
    char* again = static_cast<char*>(heap->Alloc(size));
    memset(again, 2, paHeap::GetBlockSize(again));
    paHeap::Free(again);
  }
  paHeapManager::Get().DestroyHeap(heap);
}
}  // namespace
#endif
