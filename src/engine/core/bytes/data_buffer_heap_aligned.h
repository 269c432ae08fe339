#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled byte block from the Global heap at a chosen alignment, always
// owned: the buffer scripts make when data must sit on a wider boundary than
// the heap's default.
class paDataBufferHeapAligned {
 public:
  paDataBufferHeapAligned() = default;
  // Allocate(size, alignment) at once; empty when that fails.
  paDataBufferHeapAligned(int32_t size, uint32_t alignment) { static_cast<void>(Allocate(size, alignment)); }
  paDataBufferHeapAligned(const paDataBufferHeapAligned&) = delete;
  paDataBufferHeapAligned& operator=(const paDataBufferHeapAligned&) = delete;
  ~paDataBufferHeapAligned() { Free(); }

  // Whether the heap accepts the alignment: 0 (the default 16), or a power of
  // two.
  static bool IsValidAlignment(uint32_t alignment);

  // Replaces the block with a zero-filled one of `size` bytes (none when
  // size is not positive); size = capacity = size. An alignment that is not
  // valid answers false and leaves the buffer empty.
  [[nodiscard]] bool Allocate(int32_t size, uint32_t alignment);
  // The same for a size and alignment a script asks for: a block the heap
  // cannot serve also answers false, the buffer left empty.
  [[nodiscard]] bool TryAllocate(int32_t size, uint32_t alignment);
  // Frees the block; then null data, size and capacity 0.
  void Free();

  uint8_t* GetData() { return m_data; }
  const uint8_t* GetData() const { return m_data; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetAlignment() const { return m_alignment; }

 private:
  bool Take(int32_t size, uint32_t alignment, void* (*allocate)(size_t, size_t));

  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
  uint32_t m_alignment = 0;
};
