#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/bytes/data_buffer.h"

// Bounds-checked access to the bytes of a save blob. Blobs come from disk and
// from other players, so every offset, count and size in them is untrusted:
// positions are 64-bit (a 32-bit base plus a 32-bit offset plus an element
// step cannot wrap) and every test is made in subtraction form. A read that
// would pass the end yields zeros; a write that would pass it is skipped.

// Whether n bytes at `position` lie inside the blob's size.
inline bool paBlobFits(const paDataBuffer& blob, uint64_t position, uint64_t n) {
  const uint64_t size = blob.GetSize();
  return blob.GetData() != nullptr && position <= size && n <= size - position;
}

// Reverses the byte order of a value of 1, 2, 4 or 8 bytes held in the low
// bytes of `value`.
inline uint64_t paBlobSwapBytes(uint64_t value, uint32_t width) {
  switch (width) {
    case 2:
      return __builtin_bswap16(static_cast<uint16_t>(value));
    case 4:
      return __builtin_bswap32(static_cast<uint32_t>(value));
    case 8:
      return __builtin_bswap64(value);
    default:
      return value;
  }
}

// The unsigned value of `width` bytes (1, 2, 4 or 8) at `position`, put into
// this machine's order unless `native`; 0 when it passes the end.
inline uint64_t paBlobLoad(const paDataBuffer& blob, uint64_t position, uint32_t width, bool native) {
  if (!paBlobFits(blob, position, width)) return 0;
  uint64_t value = 0;
  switch (width) {
    case 1:
      return blob.GetData()[position];
    case 2: {
      uint16_t v;
      memcpy(&v, blob.GetData() + position, 2);
      value = v;
      break;
    }
    case 4: {
      uint32_t v;
      memcpy(&v, blob.GetData() + position, 4);
      value = v;
      break;
    }
    case 8:
      memcpy(&value, blob.GetData() + position, 8);
      break;
    default:
      return 0;
  }
  return native ? value : paBlobSwapBytes(value, width);
}

// Stores the low `width` bytes of `value` at `position` in this machine's
// order when they fit; answers whether they were stored.
inline bool paBlobStore(paDataBuffer& blob, uint64_t position, uint64_t value, uint32_t width) {
  if (!paBlobFits(blob, position, width)) return false;
  uint8_t* at = blob.GetData() + position;
  switch (width) {
    case 1:
      *at = static_cast<uint8_t>(value);
      return true;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      memcpy(at, &v, 2);
      return true;
    }
    case 4: {
      const uint32_t v = static_cast<uint32_t>(value);
      memcpy(at, &v, 4);
      return true;
    }
    case 8:
      memcpy(at, &value, 8);
      return true;
    default:
      return false;
  }
}

// Copies n bytes at `position` out of the blob, or zero-fills the
// destination when they pass the end; answers whether they were inside.
inline bool paBlobCopyOut(const paDataBuffer& blob, uint64_t position, void* destination, uint64_t n) {
  if (n == 0) return true;
  if (!paBlobFits(blob, position, n)) {
    memset(destination, 0, n);
    return false;
  }
  memcpy(destination, blob.GetData() + position, n);
  return true;
}

// Copies n bytes into the blob at `position` when they fit in whole.
inline bool paBlobCopyIn(paDataBuffer& blob, uint64_t position, const void* source, uint64_t n) {
  if (!paBlobFits(blob, position, n)) return false;
  if (n > 0) memcpy(blob.GetData() + position, source, n);
  return true;
}

// A forward reader over a blob: every number past the end reads as 0 and the
// position moves on regardless, so a truncated header reads as zeros.
class paBlobCursor {
 public:
  paBlobCursor(const paDataBuffer& blob, uint64_t position, bool native)
      : m_blob(blob), m_position(position), m_native(native) {}

  uint8_t U8() { return static_cast<uint8_t>(Next(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Next(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Next(4)); }
  void Skip(uint64_t n) { m_position += n; }

  uint64_t GetPosition() const { return m_position; }
  const paDataBuffer& GetBlob() const { return m_blob; }
  bool IsNative() const { return m_native; }

 private:
  uint64_t Next(uint32_t width) {
    const uint64_t value = paBlobLoad(m_blob, m_position, width, m_native);
    m_position += width;
    return value;
  }

  const paDataBuffer& m_blob;
  uint64_t m_position;
  bool m_native;
};

// A forward writer that stops at the first item that does not fit, so a
// header too large for its buffer is cut short rather than written with gaps.
class paBlobWriteCursor {
 public:
  paBlobWriteCursor(paDataBuffer& blob, uint64_t position) : m_blob(blob), m_start(position), m_position(position) {}

  void Bytes(const void* bytes, uint64_t n) {
    if (m_ok && (m_ok = paBlobCopyIn(m_blob, m_position, bytes, n))) m_position += n;
  }
  void U8(uint8_t value) { Bytes(&value, 1); }
  void U16(uint16_t value) { Bytes(&value, 2); }
  void U32(uint32_t value) { Bytes(&value, 4); }
  // Counts n bytes that another writer put at the position.
  void Advance(uint64_t n) { m_position += n; }
  // Ends the writing: nothing more is written.
  void Stop() { m_ok = false; }

  bool IsOk() const { return m_ok; }
  // Bytes written since the start.
  uint64_t GetWritten() const { return m_position - m_start; }
  uint64_t GetPosition() const { return m_position; }

 private:
  paDataBuffer& m_blob;
  uint64_t m_start;
  uint64_t m_position;
  bool m_ok = true;
};
