#pragma once

#include <cstdint>

// A byte block from the system's aligned allocation, outside the engine
// heaps: the buffers handed to the graphics device's memory live here. Like
// paDataBuffer it records whether it owns its block.
class paDataBufferAligned {
 public:
  // The alignment that 0 stands for.
  static constexpr uint32_t kDefaultAlignment = 16;

  paDataBufferAligned() = default;
  // An owned block of n bytes at the default alignment (none for 0).
  explicit paDataBufferAligned(uint32_t n) { static_cast<void>(Resize(n, 0)); }
  paDataBufferAligned(const paDataBufferAligned&) = delete;
  paDataBufferAligned& operator=(const paDataBufferAligned&) = delete;
  // Frees the block when owned.
  ~paDataBufferAligned();

  // Whether the system allocation accepts the alignment: 0, or a power of
  // two.
  static bool IsValidAlignment(uint32_t alignment);

  // Frees this buffer's block when owned, then takes the other's data, size,
  // capacity, alignment and owned flag and leaves the other empty.
  void MoveAssign(paDataBufferAligned& other);
  // Frees the block when owned; then null data, size and capacity 0, not
  // owned.
  void Free();
  // Frees the block when owned, then views `n` foreign bytes: size =
  // capacity = n, not owned (callers that read into memory of their own).
  void Wrap(void* bytes, uint32_t n);
  // Stores the alignment and takes a new block of n bytes at it (none for
  // 0) holding the first min(size, n) old bytes (the rest is not cleared);
  // the old block is freed when owned; size = capacity = n, owned. An
  // alignment that is not valid answers false and changes nothing.
  [[nodiscard]] bool Resize(uint32_t n, uint32_t alignment);

  uint8_t* GetData() { return m_data; }
  const uint8_t* GetData() const { return m_data; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCapacity() const { return m_capacity; }
  // As stored: 0 means kDefaultAlignment.
  uint32_t GetAlignment() const { return m_alignment; }
  bool IsOwned() const { return m_owned; }

 private:
  void FreeBlock();

  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
  uint32_t m_alignment = 0;
  bool m_owned = false;
};
