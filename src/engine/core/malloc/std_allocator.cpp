#include "engine/core/malloc/std_allocator.h"

#include <cstdint>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

namespace {
constexpr size_t kAlignedFrom = 4096;
constexpr size_t kBookkeeping = 39;  // 31 bytes of alignment slack and 8 for the raw address
}  // namespace

void* paStdAllocator::Allocate(size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes < kAlignedFrom) return paAlloc(bytes);
  if (bytes > SIZE_MAX - kBookkeeping) paFatalStop();
  char* raw = static_cast<char*>(paAlloc(bytes + kBookkeeping));
  if (!raw) return nullptr;
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 8 + 31) & ~uintptr_t{31};
  char* block = reinterpret_cast<char*>(aligned);
  memcpy(block - 8, &raw, sizeof(raw));
  return block;
}

void paStdAllocator::Deallocate(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kAlignedFrom) {
    paHeap::Free(block);
    return;
  }
  void* raw;
  memcpy(&raw, static_cast<char*>(block) - 8, sizeof(raw));
  paHeap::Free(raw);
}
