#include "engine/core/bytes/data_buffer_heap_aligned.h"

#include <cstring>

#include "engine/core/malloc/heap.h"

bool paDataBufferHeapAligned::IsValidAlignment(uint32_t alignment) { return (alignment & (alignment - 1)) == 0; }

void paDataBufferHeapAligned::Free() {
  if (m_data) paHeap::Free(m_data);
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
}

bool paDataBufferHeapAligned::Allocate(int32_t size, uint32_t alignment) {
  return Take(size, alignment, &paAllocAligned);
}

bool paDataBufferHeapAligned::TryAllocate(int32_t size, uint32_t alignment) {
  return Take(size, alignment, &paTryAllocAligned);
}

bool paDataBufferHeapAligned::Take(int32_t size, uint32_t alignment, void* (*allocate)(size_t, size_t)) {
  Free();
  if (!IsValidAlignment(alignment)) return false;
  m_alignment = alignment;
  if (size <= 0) return true;
  const uint32_t bytes = static_cast<uint32_t>(size);
  m_data = static_cast<uint8_t*>(allocate(bytes, alignment));
  if (!m_data) return false;
  memset(m_data, 0, bytes);
  m_size = bytes;
  m_capacity = bytes;
  return true;
}
