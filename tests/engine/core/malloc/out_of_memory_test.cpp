#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/malloc/out_of_memory_handler.h"
#include "engine/core/malloc/heap_test_support.h"

namespace {

class RecordingHandler : public paOutOfMemoryHandler {
 public:
  void OnOutOfMemory(paHeap* heap, size_t size) override {
    ++calls;
    lastHeap = heap;
    lastSize = size;
  }
  int calls = 0;
  paHeap* lastHeap = nullptr;
  size_t lastSize = 0;
};

class OutOfMemoryTest : public HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    paHeapManager::Get().SetOutOfMemoryHandler(&m_handler);
  }
  void TearDown() override {
    paHeapManager::Get().SetOutOfMemoryHandler(nullptr);
    HeapTest::TearDown();
  }
  RecordingHandler m_handler;
};

TEST_F(OutOfMemoryTest, ImpossibleSizesGoToTheHandlerAndAnswerNull) {
  EXPECT_EQ(m_heap->Alloc(size_t{1} << 50, 0), nullptr);
  EXPECT_EQ(m_handler.calls, 1);
  EXPECT_EQ(m_handler.lastHeap, m_heap);
  EXPECT_EQ(m_handler.lastSize, size_t{1} << 50);
  // Sizes near the top of the address space must not wrap into small blocks.
  EXPECT_EQ(m_heap->Alloc(SIZE_MAX - 8, 0), nullptr);
  EXPECT_EQ(m_heap->Alloc(16, size_t{1} << 62), nullptr);
  EXPECT_EQ(m_handler.calls, 3);
}

TEST_F(OutOfMemoryTest, ExhaustingTheRegionReachesTheHandlerAndFreeingRestoresIt) {
  paHeapManager& manager = paHeapManager::Get();
  std::vector<void*> blocks;
  blocks.reserve(64);
  const uint64_t topBefore = manager.GetTopFreeBytes();
  // Untouched blocks cost no memory: the region is mapped without reserve.
  while (void* block = m_heap->Alloc(64u << 20, 0)) blocks.push_back(block);
  EXPECT_EQ(m_handler.calls, 1);
  EXPECT_GE(blocks.size(), 20u);

  for (void* block : blocks) paHeap::Free(block);
  EXPECT_EQ(manager.GetTopFreeBytes(), topBefore);
  void* again = m_heap->Alloc(64u << 20, 0);
  EXPECT_NE(again, nullptr);
  paHeap::Free(again);
}

void ReportFatalStop(void*) {
  fputs("fatal stop reached\n", stderr);
  fflush(stderr);
}

TEST(OutOfMemoryDeathTest, WithoutAHandlerTheProgramStops) {
  EXPECT_DEATH(
      {
        paFatalErrorHook = ReportFatalStop;
        paHeapManager::Get().SetOutOfMemoryHandler(nullptr);
        static_cast<void>(paAlloc(size_t{1} << 50));
      },
      "fatal stop reached");
}

TEST(OutOfMemoryDeathTest, NewCannotAnswerNullAndStops) {
  RecordingHandler handler;
  EXPECT_DEATH(
      {
        paFatalErrorHook = ReportFatalStop;
        paHeapManager::Get().SetOutOfMemoryHandler(&handler);
        // Called directly: a new-expression whose result is unused may be elided.
        ::operator delete(::operator new(size_t{1} << 50));
      },
      "fatal stop reached");
}

}  // namespace
