#include "engine/core/bytes/paged_memory_stream.h"

#include <cstring>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/string.h"

namespace {

constexpr uint64_t kLengthBytes = 4;

void RaisePosition(paMemorySerialiser& stream, uint64_t position) {
  // A position past the capacity fails the stream, as an overlong write does.
  if (stream.GetPosition() < position && !stream.Seek(position)) stream.MarkFailed();
}

}  // namespace

paPagedMemoryStream::paPagedMemoryStream(void* header, uint64_t headerCapacity, bool growable)
    : m_header(header, headerCapacity, true), m_growable(growable) {
  AppendPage();
}

paPagedMemoryStream::paPagedMemoryStream(bool growable)
    : m_header(m_inlineHeader, kInlineHeaderBytes, true), m_growable(growable) {
  AppendPage();
}

paPagedMemoryStream::~paPagedMemoryStream() { DestroyPages(); }

void paPagedMemoryStream::DestroyPages() {
  // Each page's block goes with its record, so a caller that empties the
  // stream early leaks nothing.
  for (int32_t index = m_pageCount - 1; index >= 0; --index) {
    paMemorySerialiser* page = m_pages[index];
    paHeap::Free(page->GetBuffer());
    page->~paMemorySerialiser();
    paHeap::Free(page);
    m_pages[index] = nullptr;
  }
  m_pageCount = 0;
  m_current = nullptr;
}

void paPagedMemoryStream::AddPage() {
  if (!m_growable || m_pageCount >= kMaxPages) paFatalStop();
  AppendPage();
}

void paPagedMemoryStream::AppendPage() {
  void* block = paAlloc(kPageBytes);
  void* record = paAlloc(sizeof(paMemorySerialiser));
  m_current = new (record) paMemorySerialiser(block, kPageBytes, true);
  m_pages[m_pageCount++] = m_current;
}

void paPagedMemoryStream::WriteBytes(const void* bytes, uint32_t n) {
  const uint8_t* next = static_cast<const uint8_t*>(bytes);
  uint64_t left = n;
  for (;;) {
    const uint64_t room = m_current && m_current->IsOk() ? m_current->GetRemaining() : 0;
    const uint64_t length = left < room ? left : room;
    if (length != 0) m_current->SerialiseBytes(const_cast<uint8_t*>(next), length);
    next += length;
    left -= length;
    if (left == 0) break;
    AddPage();
  }
  m_totalSize += n;
}

void paPagedMemoryStream::WriteU8(uint8_t value) {
  // Room is tested first so that a full page keeps its ok flag.
  if (!m_current || !m_current->IsOk() || m_current->GetRemaining() == 0) AddPage();
  m_current->SerialiseBytes(&value, 1);
  m_totalSize += 1;
}

const paMemorySerialiser* paPagedMemoryStream::GetPage(int32_t index) const {
  if (index < 0 || index >= m_pageCount) return nullptr;
  return m_pages[index];
}

void paPagedMemoryStream::WriteString(const paStringView& text) {
  // The length field is 16 bits wide; the bytes written match it.
  const uint16_t length = static_cast<uint16_t>(text.GetLength());
  WriteU16(length);
  WriteBytes(text.GetText(), length);
}

void paPagedMemoryStream::FinishSize() {
  if (m_header.GetCapacity() < kLengthBytes + 1) {
    m_header.MarkFailed();
    return;
  }
  if (m_header.GetBuffer()) memcpy(m_header.GetBuffer(), &m_totalSize, sizeof(m_totalSize));
  RaisePosition(m_header, kLengthBytes);
}

void paPagedMemoryStream::WriteSyncHeader(uint16_t messageType, uint16_t first, uint16_t second, uint8_t flag) {
  paPagedMemoryStream::FinishSize();
  uint8_t bytes[64];
  paMemorySerialiser local(bytes, sizeof(bytes), true);
  uint16_t packed = static_cast<uint16_t>((static_cast<uint32_t>(second) << 12) | first);
  uint32_t bodySize = m_totalSize - kSyncHeaderBytes;
  local.Serialise(messageType);
  local.Serialise(packed);
  local.Serialise(flag);
  local.Serialise(bodySize);
  if (kLengthBytes + kSyncHeaderBytes >= m_header.GetCapacity()) {
    m_header.MarkFailed();
    return;
  }
  if (m_header.GetBuffer()) memcpy(m_header.GetBuffer() + kLengthBytes, bytes, kSyncHeaderBytes);
  RaisePosition(m_header, kLengthBytes + kSyncHeaderBytes);
}
