#pragma once

#include <cstddef>
#include <cstdint>

// Equal-sized slots handed out from storage inside the pool itself, tracked
// by a bitmap; one block holds the pool's fields, its storage and its bitmap.
//
//   paSlotPool* pool = paSlotPool::Create(capacity, sizeof(Record), alignof(Record));
//   if (!pool) ... // sizes the heap cannot serve
//   void* slot = pool->Alloc();   // the lowest free slot, or null when full
//   pool->Free(slot);             // its bit cleared: the next Alloc reuses it
//   paSlotPool::Destroy(pool);
//
// Layout of the block: the fields below, then the storage (capacity x slot
// size bytes plus `alignment` bytes of room, the first slot at the storage's
// address rounded up to the alignment), then the bitmap (bit i of word i / 32
// set while slot i is in use) at storage + capacity x slot size + alignment,
// rounded up to a 4-byte boundary for the words' sake.
//
// A full pool answers null: its owners size it for the most they will ever
// hold, so a caller that cannot go on without a slot stops there itself.
class paSlotPool {
 public:
  paSlotPool(const paSlotPool&) = delete;
  paSlotPool& operator=(const paSlotPool&) = delete;

  // A pool of `capacity` slots of `slotSize` bytes, the first aligned to
  // `alignment` (a power of two), in one block of the "Global" heap. Null for
  // a capacity or slot size that is not positive, an alignment that is not a
  // power of two, or a block the heap cannot serve.
  [[nodiscard]] static paSlotPool* Create(int32_t capacity, int32_t slotSize, int32_t alignment);
  // Frees the pool's block (slots still handed out go with it).
  static void Destroy(paSlotPool* pool);
  // The bytes of the block Create takes for these sizes, or 0 when they are
  // not valid or do not fit in memory.
  static size_t GetBlockSize(int32_t capacity, int32_t slotSize, int32_t alignment);

  // The lowest free slot, marked in use; null when every slot is in use.
  [[nodiscard]] void* Alloc();
  // Returns a slot handed out by Alloc by clearing its bit.
  void Free(void* slot);

  bool IsInUse(int32_t index) const;
  int32_t GetUsed() const { return m_used; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetSlotSize() const { return m_slotSize; }
  int32_t GetAlignment() const { return m_alignment; }
  uint8_t* GetFirstSlot() const { return m_firstSlot; }

 private:
  paSlotPool(int32_t capacity, int32_t slotSize, int32_t alignment);

  uint8_t* GetStorage() { return reinterpret_cast<uint8_t*>(this + 1); }
  uint32_t* GetBitmap();
  const uint32_t* GetBitmap() const { return const_cast<paSlotPool*>(this)->GetBitmap(); }
  static size_t BitmapOffset(int32_t capacity, int32_t slotSize, int32_t alignment);

  uint8_t* m_firstSlot;
  int32_t m_used = 0;
  int32_t m_capacity;
  int32_t m_slotSize;
  int32_t m_alignment;
};

static_assert(sizeof(paSlotPool) == 24, "first slot, used, capacity, slot size, alignment");
