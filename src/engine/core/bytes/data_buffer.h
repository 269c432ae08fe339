#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/string.h"

// A block of n bytes from the Global heap, or null when n is 0.
[[nodiscard]] void* paAllocBytes(size_t n);

// The engine's owned-or-borrowed byte block: save blobs and the contents of
// files pass through it. It remembers whether it owns its block, so a buffer
// can wrap bytes that belong to someone else and never free them; whoever
// owns wrapped bytes must outlive the buffer.
//
// Owned blocks come from the Global heap with the default alignment; an empty
// buffer has a null data pointer.
class paDataBuffer {
 public:
  // Empty and not owned.
  paDataBuffer() = default;
  // size = capacity = n, owned; a zero-filled block when n > 0, else none.
  explicit paDataBuffer(int32_t n);
  // Starts empty and not owned, then copies the other's bytes into a block of
  // its own.
  paDataBuffer(const paDataBuffer& other);
  paDataBuffer(paDataBuffer&& other) noexcept;
  paDataBuffer& operator=(const paDataBuffer& other);
  paDataBuffer& operator=(paDataBuffer&& other) noexcept;
  // Frees the block when owned.
  ~paDataBuffer();

  // A borrowed view of `n` foreign bytes: size = capacity = n, not owned.
  static paDataBuffer Wrap(void* bytes, uint32_t n);

  // Frees the block when owned, then size = capacity = n, owned, with a
  // zero-filled block whenever n is not 0.
  void Allocate(uint32_t n);
  // The same for a size a script or a file asks for: answers false, the
  // buffer left empty and not owned, when the heap cannot serve the block.
  bool TryAllocate(uint32_t n);
  // Frees this buffer's block when owned, takes the other's data, size,
  // capacity and owned flag, and leaves the other empty and not owned.
  void MoveAssign(paDataBuffer& other);
  // The same operation as MoveAssign, under the name callers use when a
  // buffer changes hands.
  void TakeOwnership(paDataBuffer& other) { MoveAssign(other); }
  // Frees the block when owned; then null data, size and capacity 0, not
  // owned.
  void Clear();
  // Frees the block and nulls the data pointer when owned, otherwise does
  // nothing; size, capacity and the owned flag stay as they were.
  void FreeIfOwned();

  // Copies n bytes to `offset` when the buffer has data and offset + n is at
  // most its size; returns n, or 0 with nothing changed.
  uint32_t WriteAt(uint32_t offset, const void* bytes, uint32_t n);
  // A new block of n bytes (none for 0) holding the first min(size, n) old
  // bytes and zeros after them; the old block is freed when owned; then
  // size = capacity = n, owned.
  void Resize(uint32_t n);
  // Copies n bytes in. An owned buffer that holds a block whose size (not
  // capacity) is at least n keeps that block and takes size n; any other buffer takes a new block
  // of n bytes (none for 0) with size = capacity = n, owned. Bytes that lie
  // inside this buffer's own block are allowed.
  void Assign(const void* bytes, uint32_t n);

  // "DB - ptr:0x%p, Len:%d" of the data pointer and the size, interned.
  paString ToString() const;

  uint8_t* GetData() { return m_data; }
  const uint8_t* GetData() const { return m_data; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCapacity() const { return m_capacity; }
  bool IsOwned() const { return m_owned; }
  bool IsEmpty() const { return m_data == nullptr || m_size == 0; }

 private:
  void FreeBlock();

  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
  bool m_owned = false;
};
