#pragma once

#include <cstddef>
#include <cstdint>

// A block of raw storage that a script creates with a size and hands to
// native code, which streams bytes through it. The storage comes from the
// "Global" heap aligned to 128 bytes (a cache-line pair, so that a reader and
// a writer on two threads never share a line with anything else).
//
// Native code keeps its place in the counters: the bytes that may still be
// written, the bytes left from the position to the end of the storage before
// the position wraps to the start, and the running position (bytes streamed
// since creation). A new buffer has the whole storage free and its position
// at 0.
class CRingBuffer {
 public:
  static constexpr size_t kStorageAlignment = 128;

  CRingBuffer() = default;
  CRingBuffer(const CRingBuffer&) = delete;
  CRingBuffer& operator=(const CRingBuffer&) = delete;
  ~CRingBuffer() { Dispose(); }

  // Takes storage of `size` bytes (a size the heap cannot serve, or one that
  // is not positive, answers false and keeps no storage) and resets the
  // counters to a buffer of that size. Storage held before is freed first.
  [[nodiscard]] bool Create(int32_t size);

  // Frees the storage now; later calls (and the destructor) free nothing.
  void Dispose();

  uint8_t* GetStorage() const { return m_storage; }
  int32_t GetSize() const { return m_size; }
  int32_t GetFreeBytes() const { return m_freeBytes; }
  int32_t GetBytesToEnd() const { return m_bytesToEnd; }
  int64_t GetPosition() const { return m_position; }

 private:
  uint8_t* m_storage = nullptr;
  int32_t m_size = 0;
  int32_t m_freeBytes = 0;
  int32_t m_bytesToEnd = 0;
  int64_t m_position = 0;
};

static_assert(sizeof(CRingBuffer) == 32 && alignof(CRingBuffer) == 8, "storage, three counters, position");
