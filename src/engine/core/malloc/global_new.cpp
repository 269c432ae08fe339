// The global new and delete operators go through the "Global" heap, so every
// C++ allocation of the program comes from the engine heaps.

#include <cstddef>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

namespace {

void* AllocateOrStop(size_t size, size_t alignment) {
  void* block = paAllocAligned(size, alignment);
  // Null means the out-of-memory handler returned; new must not answer null
  // and the engine throws nothing, so this is the end.
  if (!block) paFatalStop();
  return block;
}

void FreeIfAny(void* block) {
  if (block) paHeap::Free(block);
}

}  // namespace

void* operator new(size_t size) { return AllocateOrStop(size, 0); }
void* operator new[](size_t size) { return AllocateOrStop(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateOrStop(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateOrStop(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return paAllocAligned(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return paAllocAligned(size, 0); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return paAllocAligned(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return paAllocAligned(size, static_cast<size_t>(alignment));
}

void operator delete(void* block) noexcept { FreeIfAny(block); }
void operator delete[](void* block) noexcept { FreeIfAny(block); }
void operator delete(void* block, size_t) noexcept { FreeIfAny(block); }
void operator delete[](void* block, size_t) noexcept { FreeIfAny(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeIfAny(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeIfAny(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { FreeIfAny(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { FreeIfAny(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FreeIfAny(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeIfAny(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeIfAny(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeIfAny(block); }
