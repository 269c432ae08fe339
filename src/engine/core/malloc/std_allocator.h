#pragma once

#include <cstddef>
#include <new>

// Blocks for the standard library's containers, from the "Global" heap.
// Blocks of 4096 bytes or more are aligned to 32 bytes (for wide vector
// loads over large arrays); the raw heap block's address is kept in the 8
// bytes just before the returned block.
class paStdAllocator {
 public:
  // Null for 0 bytes. A size whose bookkeeping would overflow is a length
  // error of the standard library, which stops the program.
  [[nodiscard]] static void* Allocate(size_t bytes);
  static void Deallocate(void* block, size_t bytes);
};

// The allocator type to hand to standard containers.
template <typename T>
class paStdAllocatorFor {
 public:
  using value_type = T;

  paStdAllocatorFor() = default;
  template <typename U>
  paStdAllocatorFor(const paStdAllocatorFor<U>&) {}

  T* allocate(size_t count) {
    // A count whose bytes overflow asks for an impossible size, so the
    // out-of-memory path decides, rather than a wrapped small size.
    if (count > static_cast<size_t>(-1) / sizeof(T)) {
      return static_cast<T*>(paStdAllocator::Allocate(static_cast<size_t>(-1)));
    }
    return static_cast<T*>(paStdAllocator::Allocate(count * sizeof(T)));
  }
  void deallocate(T* block, size_t count) { paStdAllocator::Deallocate(block, count * sizeof(T)); }

  template <typename U>
  bool operator==(const paStdAllocatorFor<U>&) const {
    return true;
  }
};
