#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/malloc/heap_test_support.h"

namespace {

// Blocks made on one thread are freed on another, small, medium and large
// alike; everything must come back and no block may be handed out twice.
TEST_F(HeapTest, TwoThreadsAllocateAndCrossFree) {
  constexpr int kBlocks = 60000;
  std::mutex lock;
  std::condition_variable ready;
  std::deque<void*> handed;
  bool done = false;

  auto produce = [&] {
    std::mt19937 random(99);
    for (int i = 0; i < kBlocks; ++i) {
      const int kind = static_cast<int>(random() % 100);
      const size_t size = kind < 90 ? 1 + random() % 480 : kind < 99 ? 481 + random() % 20000 : 100000 + random() % 300000;
      auto* block = static_cast<unsigned char*>(m_heap->Alloc(size, 0));
      ASSERT_NE(block, nullptr);
      memset(block, 0, size);
      block[0] = static_cast<unsigned char>(i);
      std::lock_guard guard(lock);
      handed.push_back(block);
      ready.notify_one();
    }
    std::lock_guard guard(lock);
    done = true;
    ready.notify_one();
  };

  std::atomic<int> freed{0};
  auto consume = [&] {
    std::mt19937 random(5);
    std::vector<void*> own;  // the consumer allocates too, in the same classes
    for (;;) {
      void* block;
      {
        std::unique_lock guard(lock);
        ready.wait(guard, [&] { return !handed.empty() || done; });
        if (handed.empty()) break;
        block = handed.front();
        handed.pop_front();
      }
      paHeap::Free(block);
      freed.fetch_add(1);
      if (random() % 4 == 0) own.push_back(m_heap->Alloc(1 + random() % 480, 0));
      if (own.size() > 64) {
        for (void* mine : own) paHeap::Free(mine);
        own.clear();
      }
    }
    for (void* mine : own) paHeap::Free(mine);
  };

  std::thread producer(produce);
  std::thread consumer(consume);
  producer.join();
  consumer.join();
  EXPECT_EQ(freed.load(), kBlocks);
  EXPECT_EQ(m_heap->GetSegmentCache().PageBytes().Value(), 0u);
  EXPECT_EQ(m_heap->GetHeldBytes(), 0u);
}

}  // namespace
