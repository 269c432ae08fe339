#include "engine/core/containers/ring_buffer.h"

#include "engine/core/malloc/heap.h"

bool CRingBuffer::Create(int32_t size) {
  Dispose();
  m_size = size;
  m_freeBytes = size;
  m_bytesToEnd = size;
  m_position = 0;
  if (size <= 0) return false;
  // The size comes from a script: a try allocation, so that a size the heap
  // cannot serve is an answer rather than the out-of-memory stop.
  m_storage = static_cast<uint8_t*>(paTryAllocAligned(static_cast<size_t>(size), kStorageAlignment));
  return m_storage != nullptr;
}

void CRingBuffer::Dispose() {
  if (!m_storage) return;
  paHeap::Free(m_storage);
  m_storage = nullptr;
}
