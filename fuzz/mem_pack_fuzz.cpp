// Feeds arbitrary page tables and compressed data to the paged reader of
// memory packs. Packs come from files: whatever the bytes, the reader either
// refuses the pack by name or reads it without reading or writing outside
// the data, the table or the caller's buffer, crashing or hanging.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/io/mem_pack_reader.h"
#include "mem_pack_fuzz_input.h"
#include "mem_pack_fuzz_reader.h"

namespace {

// Pages read per input at most, so that one input stays quick.
constexpr int32_t kMaxPagesRead = 48;
constexpr int32_t kPage = paMemPackPage::kPageBytes;

// Bytes (or, without data, room to write) in a block of exactly their size
// from malloc, where the address sanitizer sees a read or write one byte past
// the end (engine heap blocks carry no red zones).
struct ExactCopy {
  ExactCopy(const void* data, size_t size) : bytes(static_cast<uint8_t*>(malloc(size ? size : 1))) {
    if (size && data) memcpy(bytes, data, size);
  }
  ExactCopy(const ExactCopy&) = delete;
  ExactCopy& operator=(const ExactCopy&) = delete;
  ~ExactCopy() { free(bytes); }
  uint8_t* bytes;
};

void CheckRead(paMemPackReader& reader, int32_t start, int32_t count) {
  ExactCopy out(nullptr, static_cast<size_t>(count));
  const int32_t copied = reader.Read(start, 0, out.bytes, count);
  if (copied < 0 || copied > count) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static paMemPackFuzzReader fixture;
  paMemPackFuzzParts parts;
  if (!paMemPackFuzzSplit(data, size, parts) || parts.dataSize > UINT32_MAX) return 0;
  const ExactCopy table(parts.table.data(), parts.table.size() * sizeof(paMemPackPageEntry));
  const ExactCopy compressed(parts.data, parts.dataSize);
  paMemPackReader& reader = *fixture.reader;
  const paMemPackCheck check =
      reader.Open("fuzz.pack", compressed.bytes, static_cast<uint32_t>(parts.dataSize),
                  reinterpret_cast<const paMemPackPageEntry*>(table.bytes), parts.pageCount);
  if (!check.accepted) {
    if (!strstr(check.reason.GetText(), "\"fuzz.pack\"")) __builtin_trap();
    CheckRead(reader, 0, 16);
  } else {
    const int32_t pages = reader.GetPageCount() < kMaxPagesRead ? reader.GetPageCount() : kMaxPagesRead;
    // In order, in chunks that cross page ends, then around the last page.
    for (int32_t at = 0; at < pages * kPage; at += 9000) CheckRead(reader, at, 9000);
    if (pages > 0) {
      CheckRead(reader, (reader.GetPageCount() - 1) * kPage - 10, kPage + 100);
      CheckRead(reader, 0, 1);
    }
  }
  // Leave no job writing into the buffers and no pointer into this input.
  reader.Open("fuzz.pack", nullptr, 0, nullptr, 0);
  return 0;
}
