#include "engine/core/bytes/data_buffer_aligned.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/fatal_error.h"

paDataBufferAligned::~paDataBufferAligned() { FreeBlock(); }

bool paDataBufferAligned::IsValidAlignment(uint32_t alignment) { return (alignment & (alignment - 1)) == 0; }

void paDataBufferAligned::FreeBlock() {
  if (m_owned) free(m_data);
}

void paDataBufferAligned::MoveAssign(paDataBufferAligned& other) {
  if (&other == this) return;
  FreeBlock();
  m_data = other.m_data;
  m_size = other.m_size;
  m_capacity = other.m_capacity;
  m_alignment = other.m_alignment;
  m_owned = other.m_owned;
  other.m_data = nullptr;
  other.m_size = 0;
  other.m_capacity = 0;
  other.m_owned = false;
}

void paDataBufferAligned::Free() {
  FreeBlock();
  m_data = nullptr;
  m_size = 0;
  m_capacity = 0;
  m_owned = false;
}

void paDataBufferAligned::Wrap(void* bytes, uint32_t n) {
  FreeBlock();
  m_data = static_cast<uint8_t*>(bytes);
  m_size = n;
  m_capacity = n;
  m_owned = false;
}

bool paDataBufferAligned::Resize(uint32_t n, uint32_t alignment) {
  if (!IsValidAlignment(alignment)) return false;
  uint8_t* block = nullptr;
  if (n != 0) {
    // The system call also wants at least a pointer's alignment.
    size_t effective = alignment == 0 ? kDefaultAlignment : alignment;
    if (effective < sizeof(void*)) effective = sizeof(void*);
    void* memory = nullptr;
    // Running out of memory stops the program, as the engine heaps do.
    if (posix_memalign(&memory, effective, n) != 0) paFatalStop();
    block = static_cast<uint8_t*>(memory);
    const uint32_t kept = m_data ? (m_size < n ? m_size : n) : 0;
    if (kept != 0) memcpy(block, m_data, kept);
  }
  FreeBlock();
  m_data = block;
  m_size = n;
  m_capacity = n;
  m_alignment = alignment;
  m_owned = true;
  return true;
}
