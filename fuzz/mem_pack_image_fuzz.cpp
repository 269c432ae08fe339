// Feeds arbitrary bytes to the memory file system as a memory pack's image:
// the image check, then, for an accepted image, reads of its members as the
// memory file system makes them (cut to each member, through the paged
// reader over the image). Whatever the bytes, the check refuses the pack by
// name or every read stays inside the image, the chunk table and the
// caller's buffer, without crashing or hanging.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/assets/files/mem_pack_image.h"
#include "engine/core/io/mem_pack_reader.h"
#include "mem_pack_fuzz_reader.h"

namespace {

// Members read per input at most, and bytes per member, so that one input
// stays quick.
constexpr uint32_t kMaxMembersRead = 16;
constexpr int32_t kMaxMemberBytes = 3 * kMemPackChunkBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static paMemPackFuzzReader fixture;
  if (size > UINT32_MAX) return 0;
  // An image of exactly its size, 16-byte aligned as the engine allocates
  // it, so that the address sanitizer sees any byte read past its end.
  auto* image = static_cast<uint8_t*>(aligned_alloc(16, (size + 15) & ~size_t{15}));
  if (!image) return 0;
  if (size) memcpy(image, data, size);
  const paMemPackImageCheck checked = paCheckMemPackImage("fuzz.mempack", image, static_cast<uint32_t>(size));
  if (!checked.check.accepted) {
    if (!strstr(checked.check.reason.GetText(), "\"fuzz.mempack\"")) __builtin_trap();
  } else {
    paMemPackReader& reader = *fixture.reader;
    if (!reader.Open("fuzz.mempack", image, static_cast<uint32_t>(size), checked.chunkTable.get(),
                     checked.chunkCount)
             .accepted) {
      __builtin_trap();  // the image check accepted what the reader refuses
    }
    for (uint32_t i = 0; i < checked.entryCount && i < kMaxMembersRead; ++i) {
      const paMemPackEntry& entry = checked.entries[i];
      if (strlen(paMemPackEntryName(image, entry)) >= size) __builtin_trap();
      const int32_t count = entry.size < kMaxMemberBytes ? entry.size : kMaxMemberBytes;
      auto* out = static_cast<uint8_t*>(malloc(count ? static_cast<size_t>(count) : 1));
      // A member lies inside the stream, so it reads whole.
      if (reader.Read(entry.offset, 0, out, count) != count) __builtin_trap();
      free(out);
    }
    reader.Open("fuzz.mempack", nullptr, 0, nullptr, 0);
  }
  free(image);
  return 0;
}
