#include "engine/core/bytes/data_buffer.h"

#include <cstring>

#include "engine/core/text/fixed_string.h"
#include "engine/core/malloc/heap.h"

void* paAllocBytes(size_t n) { return n == 0 ? nullptr : paAlloc(n); }

namespace {

uint8_t* AllocZeroed(uint32_t n) {
  auto* block = static_cast<uint8_t*>(paAllocBytes(n));
  if (block) memset(block, 0, n);
  return block;
}

}  // namespace

paDataBuffer::paDataBuffer(int32_t n) {
  const uint32_t size = n > 0 ? static_cast<uint32_t>(n) : 0;
  m_data = AllocZeroed(size);
  m_size = size;
  m_capacity = size;
  m_owned = true;
}

paDataBuffer::paDataBuffer(const paDataBuffer& other) { Assign(other.m_data, other.m_size); }

paDataBuffer::paDataBuffer(paDataBuffer&& other) noexcept { MoveAssign(other); }

paDataBuffer& paDataBuffer::operator=(const paDataBuffer& other) {
  Assign(other.m_data, other.m_size);
  return *this;
}

paDataBuffer& paDataBuffer::operator=(paDataBuffer&& other) noexcept {
  MoveAssign(other);
  return *this;
}

paDataBuffer::~paDataBuffer() { FreeBlock(); }

paDataBuffer paDataBuffer::Wrap(void* bytes, uint32_t n) {
  paDataBuffer buffer;
  buffer.m_data = static_cast<uint8_t*>(bytes);
  buffer.m_size = n;
  buffer.m_capacity = n;
  return buffer;
}

void paDataBuffer::FreeBlock() {
  if (m_owned && m_data) paHeap::Free(m_data);
}

bool paDataBuffer::TryAllocate(uint32_t n) {
  Clear();
  if (n == 0) {
    m_owned = true;
    return true;
  }
  auto* block = static_cast<uint8_t*>(paTryAllocAligned(n, 0));
  if (!block) return false;
  memset(block, 0, n);
  m_data = block;
  m_size = n;
  m_capacity = n;
  m_owned = true;
  return true;
}

void paDataBuffer::Allocate(uint32_t n) {
  FreeBlock();
  m_data = AllocZeroed(n);
  m_size = n;
  m_capacity = n;
  m_owned = true;
}

void paDataBuffer::MoveAssign(paDataBuffer& other) {
  if (&other == this) return;
  FreeBlock();
  m_data = other.m_data;
  m_size = other.m_size;
  m_capacity = other.m_capacity;
  m_owned = other.m_owned;
  other.m_data = nullptr;
  other.m_size = 0;
  other.m_capacity = 0;
  other.m_owned = false;
}

void paDataBuffer::Clear() {
  FreeBlock();
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
  m_owned = false;
}

void paDataBuffer::FreeIfOwned() {
  if (!m_owned) return;
  FreeBlock();
  m_data = nullptr;
}

uint32_t paDataBuffer::WriteAt(uint32_t offset, const void* bytes, uint32_t n) {
  // 64-bit sum: offset + n cannot wrap past the size.
  if (!m_data || static_cast<uint64_t>(offset) + n > m_size) return 0;
  if (n != 0) memmove(m_data + offset, bytes, n);
  return n;
}

void paDataBuffer::Resize(uint32_t n) {
  uint8_t* block = static_cast<uint8_t*>(paAllocBytes(n));
  const uint32_t kept = (m_data && m_size < n) ? m_size : (m_data ? n : 0);
  if (kept != 0) memcpy(block, m_data, kept);
  if (block && n > kept) memset(block + kept, 0, n - kept);
  FreeBlock();
  m_data = block;
  m_size = n;
  m_capacity = n;
  m_owned = true;
}

void paDataBuffer::Assign(const void* bytes, uint32_t n) {
  // A block released by FreeIfOwned keeps its size but has no bytes left to
  // copy into, so it takes the new-block path.
  if (m_owned && m_size >= n && (m_data || n == 0)) {
    m_size = n;
    if (n != 0) memmove(m_data, bytes, n);
    return;
  }
  // The new block is filled before the old one goes, so bytes that lie in
  // the old block are still readable while they are copied.
  uint8_t* block = static_cast<uint8_t*>(paAllocBytes(n));
  if (n != 0) memcpy(block, bytes, n);
  FreeBlock();
  m_data = block;
  m_size = n;
  m_capacity = n;
  m_owned = true;
}

paString paDataBuffer::ToString() const {
  paFixedString text;
  text.Format("DB - ptr:0x%p, Len:%d", static_cast<const void*>(m_data), static_cast<int32_t>(m_size));
  return text.ToString();
}
