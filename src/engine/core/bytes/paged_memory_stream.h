#pragma once

#include <cstdint>

#include "engine/core/bytes/memory_serialiser.h"

class paStringView;

// An append-only byte stream over a chain of 32 KiB pages, with a separate
// header buffer that receives the message's length (and a derived stream's
// header) once the body is complete, so a message can be built before its
// size is known. The development file-sync link builds its messages this
// way.
class paPagedMemoryStream {
 public:
  static constexpr uint32_t kPageBytes = 0x8000;
  static constexpr int32_t kMaxPages = 256;
  // The bytes of the sync header that WriteSyncHeader places after the
  // length.
  static constexpr uint32_t kSyncHeaderBytes = 9;

  // The size of the header buffer a stream made without one keeps inside
  // itself.
  static constexpr uint64_t kInlineHeaderBytes = 256;

  // `header` (owned by the caller, which must outlive the stream) receives
  // the length on FinishSize. The first page is taken at once, so a stream that
  // is not growable still holds one page; further pages need `growable`.
  paPagedMemoryStream(void* header, uint64_t headerCapacity, bool growable);
  // A stream whose header is a kInlineHeaderBytes buffer inside the object.
  explicit paPagedMemoryStream(bool growable);
  // Frees the pages from the last to the first.
  virtual ~paPagedMemoryStream();

  paPagedMemoryStream(const paPagedMemoryStream&) = delete;
  paPagedMemoryStream& operator=(const paPagedMemoryStream&) = delete;

  // Writes the total size as a 32-bit value at the start of the header and
  // raises the header's position to at least 4; a header of fewer than 5
  // bytes is marked failed instead.
  virtual void FinishSize();

  // Appends n bytes, filling the current page and starting new ones.
  void WriteBytes(const void* bytes, uint32_t n);
  // Appends one byte, starting a new page when the current one is full.
  void WriteU8(uint8_t value);
  // Append a value in the machine's byte order (little-endian); the bytes
  // that do not fit in the current page go, in order, to a new page.
  void WriteU16(uint16_t value) { WriteBytes(&value, sizeof(value)); }
  void WriteU32(uint32_t value) { WriteBytes(&value, sizeof(value)); }
  void WriteU64(uint64_t value) { WriteBytes(&value, sizeof(value)); }
  // The text's byte length as a 16-bit value, then that many of its bytes,
  // without a terminating zero; a view with no text writes a length of 0.
  // The length field holds the byte length modulo 65,536 and exactly that
  // many bytes follow, so a reader that trusts the field stays in step: a
  // text of 65,536 bytes or more is cut (on no character boundary) rather
  // than written whole behind a length that does not describe it.
  void WriteString(const paStringView& text);

  // Appends a fresh page and makes it current. Stops the program when the
  // stream is not growable or already holds kMaxPages pages: a sync message
  // larger than 8 MiB is a fault of its builder.
  void AddPage();
  // Frees the pages (each block with its record) from the last to the first
  // and leaves none; the next write starts a page as AddPage does.
  void DestroyPages();

  uint32_t GetTotalSize() const { return m_totalSize; }
  int32_t GetPageCount() const { return m_pageCount; }
  // The page at `index`, or null outside 0 to count - 1.
  const paMemorySerialiser* GetPage(int32_t index) const;
  const paMemorySerialiser* GetCurrentPage() const { return m_current; }
  paMemorySerialiser& GetHeader() { return m_header; }
  const paMemorySerialiser& GetHeader() const { return m_header; }
  bool IsGrowable() const { return m_growable; }
  void SetGrowable(bool growable) { m_growable = growable; }

 protected:
  // The finish of the sync message stream: the base FinishSize, then the 9-byte
  // sync header at header offset 4: message type (16 bits), the packed word
  // (second << 12 | first, kept to 16 bits), the flag byte and the total size
  // minus 9 (32 bits). A header without room for it is marked failed.
  void WriteSyncHeader(uint16_t messageType, uint16_t first, uint16_t second, uint8_t flag);

 private:
  void AppendPage();

  uint8_t m_inlineHeader[kInlineHeaderBytes] = {};
  paMemorySerialiser m_header;
  paMemorySerialiser* m_current = nullptr;
  int32_t m_pageCount = 0;
  uint32_t m_totalSize = 0;
  bool m_growable;
  paMemorySerialiser* m_pages[kMaxPages] = {};
};
