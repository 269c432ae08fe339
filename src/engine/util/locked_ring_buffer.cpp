#include "engine/util/locked_ring_buffer.h"

#include <cstring>

paLockedRingBuffer::paLockedRingBuffer(void* buffer, uint32_t capacity)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(capacity), m_freeCount(capacity) {}

uint32_t paLockedRingBuffer::Write(const void* data, uint32_t length) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t count = length < m_freeCount ? length : m_freeCount;
  if (count == 0) return 0;
  // Up to the end of the buffer, then the rest from its start.
  const uint32_t toEnd = m_capacity - m_writePosition;
  const uint32_t first = count < toEnd ? count : toEnd;
  const uint8_t* source = static_cast<const uint8_t*>(data);
  memcpy(m_buffer + m_writePosition, source, first);
  memcpy(m_buffer, source + first, count - first);
  m_writePosition = static_cast<uint32_t>((static_cast<uint64_t>(m_writePosition) + count) % m_capacity);
  m_freeCount -= count;
  return count;
}

void paLockedRingBuffer::CopyOut(void* destination, uint32_t count) const {
  if (count == 0) return;
  // Widened: the sum may pass 32 bits for capacities above 2 GiB.
  const uint32_t start = static_cast<uint32_t>((static_cast<uint64_t>(m_writePosition) + m_freeCount) % m_capacity);
  const uint32_t toEnd = m_capacity - start;
  const uint32_t first = count < toEnd ? count : toEnd;
  uint8_t* target = static_cast<uint8_t*>(destination);
  memcpy(target, m_buffer + start, first);
  memcpy(target + first, m_buffer, count - first);
}

uint32_t paLockedRingBuffer::Read(void* destination, uint32_t length) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t unread = m_capacity - m_freeCount;
  const uint32_t count = length < unread ? length : unread;
  CopyOut(destination, count);
  m_freeCount += count;
  return count;
}

uint32_t paLockedRingBuffer::Peek(void* destination, uint32_t length) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t unread = m_capacity - m_freeCount;
  const uint32_t count = length < unread ? length : unread;
  CopyOut(destination, count);
  return count;
}

void paLockedRingBuffer::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_freeCount = m_capacity;
  m_writePosition = 0;
}

void paLockedRingBuffer::MarkFull() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_writePosition = 0;
  m_freeCount = 0;
}

uint32_t paLockedRingBuffer::GetFreeCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_freeCount;
}

uint32_t paLockedRingBuffer::GetUnreadCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_capacity - m_freeCount;
}
