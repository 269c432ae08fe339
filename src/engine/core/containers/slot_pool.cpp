#include "engine/core/containers/slot_pool.h"

#include <cstring>
#include <new>

#include "engine/core/assert.h"
#include "engine/core/malloc/heap.h"

namespace {

constexpr size_t kBlockAlignment = 16;

uintptr_t RoundUpTo(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

bool ValidSizes(int32_t capacity, int32_t slotSize, int32_t alignment) {
  return capacity > 0 && slotSize > 0 && alignment > 0 && (alignment & (alignment - 1)) == 0;
}

int32_t BitmapWords(int32_t capacity) { return static_cast<int32_t>((int64_t{capacity} + 31) / 32); }

}  // namespace

// Storage bytes are counted in 64 bits: capacity x slot size fits, as both
// are below 2^31.
size_t paSlotPool::BitmapOffset(int32_t capacity, int32_t slotSize, int32_t alignment) {
  const uint64_t storageEnd = sizeof(paSlotPool) + uint64_t(capacity) * uint64_t(slotSize) + uint64_t(alignment);
  return static_cast<size_t>(RoundUpTo(storageEnd, alignof(uint32_t)));
}

size_t paSlotPool::GetBlockSize(int32_t capacity, int32_t slotSize, int32_t alignment) {
  if (!ValidSizes(capacity, slotSize, alignment)) return 0;
  const uint64_t bytes =
      BitmapOffset(capacity, slotSize, alignment) + uint64_t(BitmapWords(capacity)) * sizeof(uint32_t);
  if (bytes > SIZE_MAX / 2) return 0;
  return static_cast<size_t>(bytes);
}

paSlotPool::paSlotPool(int32_t capacity, int32_t slotSize, int32_t alignment)
    : m_capacity(capacity), m_slotSize(slotSize), m_alignment(alignment) {
  m_firstSlot = reinterpret_cast<uint8_t*>(RoundUpTo(reinterpret_cast<uintptr_t>(GetStorage()), uintptr_t(alignment)));
  memset(GetBitmap(), 0, size_t(BitmapWords(capacity)) * sizeof(uint32_t));
}

paSlotPool* paSlotPool::Create(int32_t capacity, int32_t slotSize, int32_t alignment) {
  const size_t bytes = GetBlockSize(capacity, slotSize, alignment);
  if (bytes == 0) return nullptr;
  void* block = paTryAllocAligned(bytes, kBlockAlignment);
  if (!block) return nullptr;
  return ::new (block) paSlotPool(capacity, slotSize, alignment);
}

void paSlotPool::Destroy(paSlotPool* pool) {
  if (!pool) return;
  pool->~paSlotPool();
  paHeap::Free(pool);
}

uint32_t* paSlotPool::GetBitmap() {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(this) +
                                     BitmapOffset(m_capacity, m_slotSize, m_alignment));
}

void* paSlotPool::Alloc() {
  uint32_t* bitmap = GetBitmap();
  const int32_t words = BitmapWords(m_capacity);
  for (int32_t word = 0; word < words; ++word) {
    const uint32_t free = ~bitmap[word];
    if (free == 0) continue;
    const int32_t index = word * 32 + __builtin_ctz(free);
    // Bits past the capacity in the last word are free but no slots.
    if (index >= m_capacity) return nullptr;
    bitmap[word] |= 1u << (index & 31);
    ++m_used;
    return m_firstSlot + size_t(index) * size_t(m_slotSize);
  }
  return nullptr;
}

void paSlotPool::Free(void* slot) {
  const auto offset = static_cast<uint8_t*>(slot) - m_firstSlot;
  PA_ASSERT(offset >= 0 && offset % m_slotSize == 0 && offset / m_slotSize < m_capacity);
  const auto index = static_cast<int32_t>(offset / m_slotSize);
  PA_ASSERT(IsInUse(index));
  GetBitmap()[index / 32] &= ~(1u << (index & 31));
  --m_used;
}

bool paSlotPool::IsInUse(int32_t index) const {
  if (index < 0 || index >= m_capacity) return false;
  return (GetBitmap()[index / 32] >> (index & 31) & 1u) != 0;
}
