#pragma once

#include <cstdint>
#include <mutex>

// A first-in, first-out byte queue over a buffer that the caller provides and
// keeps (the queue never frees it), guarded by a mutex so that one thread can
// write while another reads. Writes and reads move as many bytes as there are
// free or unread and answer that count; nothing blocks.
//
//   uint8_t storage[4096];
//   paLockedRingBuffer queue(storage, sizeof(storage));
//   uint32_t written = queue.Write(packet, packetSize);   // may be short
//   uint32_t got = queue.Read(out, sizeof(out));          // up to sizeof(out)
//
// The unread bytes are the capacity minus the free count and start at
// (write position + free count) modulo the capacity. A capacity of 0 makes a
// queue on which every operation moves nothing.
class paLockedRingBuffer {
 public:
  // Starts empty. `buffer` must hold `capacity` bytes and outlive the queue.
  paLockedRingBuffer(void* buffer, uint32_t capacity);
  virtual ~paLockedRingBuffer() = default;

  paLockedRingBuffer(const paLockedRingBuffer&) = delete;
  paLockedRingBuffer& operator=(const paLockedRingBuffer&) = delete;

  // Writes min(length, free count) bytes at the write position, wrapping to
  // the buffer's start, and answers how many.
  virtual uint32_t Write(const void* data, uint32_t length);
  // Copies min(length, unread count) bytes out, oldest first, freeing them;
  // answers how many.
  virtual uint32_t Read(void* destination, uint32_t length);
  // As Read, but the bytes stay unread.
  virtual uint32_t Peek(void* destination, uint32_t length);
  // Empties the queue.
  virtual void Reset();
  // Counts the whole buffer as unread, starting at its first byte: for a
  // buffer the owner filled directly. Takes the lock like every other
  // operation, so that a reader never sees half the change.
  virtual void MarkFull();

  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetFreeCount() const;
  uint32_t GetUnreadCount() const;

 private:
  // Copies `count` unread bytes (count ≤ unread) from the read start.
  void CopyOut(void* destination, uint32_t count) const;

  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t m_writePosition = 0;
  uint32_t m_freeCount;
  mutable std::mutex m_lock;
};
