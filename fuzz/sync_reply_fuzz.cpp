// Feeds arbitrary bytes to the sync link's reply reader as if a peer sent
// them: frames are read one after another into a reply buffer of the
// client's size, and every file-serving reply reader parses each body.
// Replies from the peer are outside data: whatever the bytes, the readers
// refuse them or read them without reading or writing out of bounds, and an
// entry's name always ends in a zero within its 260 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/io/rooted_file_system.h"
#include "tools/qrsync/sync_frame.h"

namespace {

class MemorySource : public paSyncByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int64_t Receive(void* out, uint32_t count) override {
    // Hands out odd-sized pieces, as a connection may.
    size_t n = m_size - m_at;
    if (n > count) n = count;
    if (n > 7) n = 7;
    memcpy(out, m_data + m_at, n);
    m_at += n;
    return static_cast<int64_t>(n);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void ParseEveryWay(const uint8_t* body, uint32_t length) {
  uint32_t u32 = 0;
  bool flag = false;
  uint64_t u64 = 0;
  (void)paSyncFileReply::ReadU32(body, length, &u32);
  (void)paSyncFileReply::ReadBool(body, length, &flag);
  (void)paSyncFileReply::ReadU64(body, length, &u64);
  paFileFindData entry;
  if (paSyncFileReply::ReadFindFirst(body, length, &flag, &u32, &entry) && flag &&
      !memchr(entry.name, 0, sizeof(entry.name))) {
    abort();
  }
  if (paSyncFileReply::ReadFindNext(body, length, &flag, &entry) && flag &&
      !memchr(entry.name, 0, sizeof(entry.name))) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sizes the reply buffer (up to the client's 256 bytes), so
  // that bodies longer than it are refused at every size.
  const uint32_t capacity = data[0] + 1u;
  MemorySource source(data + 1, size - 1);
  // A buffer of exactly that size, where the address sanitizer sees a write
  // one byte past the end.
  auto* buffer = static_cast<uint8_t*>(malloc(capacity));
  paSyncFrameHeader header;
  for (;;) {
    const paSyncReplyStatus status = paSyncReceiveReply(source, buffer, capacity, &header);
    if (status != paSyncReplyStatus::kOk) break;
    if (header.bodyLength > capacity) abort();
    ParseEveryWay(buffer, header.bodyLength);
  }
  free(buffer);
  return 0;
}
