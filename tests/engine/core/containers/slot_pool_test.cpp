#include "engine/core/containers/slot_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PoolDeleter {
  void operator()(paSlotPool* pool) const { paSlotPool::Destroy(pool); }
};
using PoolHolder = std::unique_ptr<paSlotPool, PoolDeleter>;

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

TEST(SlotPoolTest, HandsOutTheLowestFreeSlotUntilFull) {
  PoolHolder pool(paSlotPool::Create(3, 40, 64));
  ASSERT_NE(pool, nullptr);
  uint8_t* first = pool->GetFirstSlot();
  EXPECT_EQ(Address(first) % 64, 0u);
  EXPECT_GT(Address(first), Address(pool.get()));

  void* slots[3];
  for (int32_t i = 0; i < 3; ++i) {
    slots[i] = pool->Alloc();
    EXPECT_EQ(slots[i], first + i * 40) << i;
  }
  EXPECT_EQ(pool->GetUsed(), 3);
  // Full: null, nothing changed.
  EXPECT_EQ(pool->Alloc(), nullptr);
  EXPECT_EQ(pool->GetUsed(), 3);

  // Returned slots come back lowest first.
  pool->Free(slots[2]);
  pool->Free(slots[0]);
  EXPECT_FALSE(pool->IsInUse(0));
  EXPECT_TRUE(pool->IsInUse(1));
  EXPECT_EQ(pool->Alloc(), slots[0]);
  EXPECT_EQ(pool->Alloc(), slots[2]);
  EXPECT_EQ(pool->Alloc(), nullptr);
}

TEST(SlotPoolTest, SlotsAndBitmapShareOneBlock) {
  // 33 slots need two bitmap words; the bits past the capacity are no slots.
  PoolHolder pool(paSlotPool::Create(33, 4, 8));
  ASSERT_NE(pool, nullptr);
  for (int32_t i = 0; i < 33; ++i) ASSERT_NE(pool->Alloc(), nullptr) << i;
  EXPECT_EQ(pool->Alloc(), nullptr);
  // Writing every byte of every slot leaves the bitmap after them intact.
  memset(pool->GetFirstSlot(), 0xFF, 33 * 4);
  for (int32_t i = 0; i < 33; ++i) EXPECT_TRUE(pool->IsInUse(i)) << i;
  pool->Free(pool->GetFirstSlot() + 32 * 4);
  EXPECT_FALSE(pool->IsInUse(32));
  EXPECT_EQ(pool->Alloc(), pool->GetFirstSlot() + 32 * 4);

  // Fields, storage with its alignment room, then one word per 32 slots.
  EXPECT_EQ(paSlotPool::GetBlockSize(33, 4, 8), sizeof(paSlotPool) + 33 * 4 + 8 + 2 * sizeof(uint32_t));
  // An odd storage end: the bitmap words start at the next 4-byte boundary.
  EXPECT_EQ(paSlotPool::GetBlockSize(1, 3, 1), sizeof(paSlotPool) + 4 + sizeof(uint32_t));
}

TEST(SlotPoolTest, RefusesSizesItCannotServe) {
  EXPECT_EQ(paSlotPool::Create(0, 8, 8), nullptr);
  EXPECT_EQ(paSlotPool::Create(4, 0, 8), nullptr);
  EXPECT_EQ(paSlotPool::Create(4, 8, 3), nullptr);
  EXPECT_EQ(paSlotPool::Create(4, 8, 0), nullptr);
  EXPECT_EQ(paSlotPool::Create(-1, 8, 8), nullptr);
  // About 2^62 bytes: beyond any heap, refused rather than stopped.
  EXPECT_EQ(paSlotPool::Create(INT32_MAX, INT32_MAX, 64), nullptr);
  // The flowchart pool's slots.
  PoolHolder pool(paSlotPool::Create(2, 32832, 64));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(Address(pool->Alloc()) % 64, 0u);
}

}  // namespace
