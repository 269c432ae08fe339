#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"

// A heap of its own for each test, so that the counters a test reads move
// only with what the test does.
class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { m_heap = paHeapManager::Get().CreateHeap("test", 0); }
  void TearDown() override { paHeapManager::Get().DestroyHeap(m_heap); }

  paHeap* m_heap = nullptr;
};

// Walks a range allocator's tree under its lock: -1 when a rule is broken.
inline int64_t ValidateRanges(paRangeAllocator& ranges, paSpinLock& lock) {
  std::lock_guard guard(lock);
  return ranges.Tree().Validate();
}

inline bool IsAligned(const void* block, size_t alignment) {
  return reinterpret_cast<uintptr_t>(block) % alignment == 0;
}
