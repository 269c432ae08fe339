#pragma once

// The bytes of a memory pack as they are loaded: a header, the entry table,
// the members' names, the chunk table and the compressed chunks. All integers
// are little-endian; offsets are from the start of the image.
//
//   offset 0   4 bytes   not read (the writer puts 0)
//   offset 4   4 bytes   entry count E (unsigned)
//   offset 8   4 bytes   chunk count C (signed)
//   offset 12  4 bytes   offset of the chunk table
//   offset 16  16 x E    entries {stream offset, size, name offset, not read}
//
// The chunk table holds C records {offset of the compressed chunk in the
// image, compressed size, stream size}; chunk i holds bytes [i * 32 KiB,
// (i + 1) * 32 KiB) of the uncompressed stream of all members, each chunk one
// zstd frame. Names are zero-terminated texts in lookup form (lower case, '/'
// between folders).
//
// A pack comes from a file, so nothing of it is used before
// paCheckMemPackImage has accepted it.

#include <cstdint>
#include <memory>

#include "engine/core/io/mem_pack_reader.h"

inline constexpr uint32_t kMemPackHeaderBytes = 16;
inline constexpr uint32_t kMemPackEntryBytes = 16;
inline constexpr uint32_t kMemPackChunkRecordBytes = 12;
inline constexpr int32_t kMemPackChunkBytes = paMemPackPage::kPageBytes;

struct paMemPackHeader {
  uint32_t unused;
  uint32_t entryCount;
  int32_t chunkCount;
  uint32_t chunkTableOffset;
};

struct paMemPackEntry {
  int32_t offset;  // in the uncompressed stream
  int32_t size;
  uint32_t nameOffset;  // in the image
  uint32_t unused;
};

static_assert(sizeof(paMemPackHeader) == kMemPackHeaderBytes, "four 32-bit words");
static_assert(sizeof(paMemPackEntry) == kMemPackEntryBytes, "four 32-bit words");
static_assert(sizeof(paMemPackPageEntry) == kMemPackChunkRecordBytes, "three 32-bit words");

// What the check found. Accepted: the entry table (inside the image, which
// must stay in place) and a copy of the chunk table, aligned for the reader
// whatever the table's offset in the image. Refused: the reason, naming the
// pack.
struct paMemPackImageCheck {
  paMemPackCheck check;
  const paMemPackEntry* entries = nullptr;
  uint32_t entryCount = 0;
  std::unique_ptr<paMemPackPageEntry[]> chunkTable;
  int32_t chunkCount = 0;
  // Bytes of the uncompressed stream the chunks hold.
  int64_t streamBytes = 0;
};

// Checks an image: the header inside it; the E entries inside it; every
// member's name starting inside it and zero-terminated inside it; every
// member's offset and size not negative and inside the stream the C chunks
// hold; the chunk table inside the image and accepted by
// paMemPackReader::Check (chunk offsets and lengths inside the image, in
// order, 32 KiB each but the last). `image` must be 4-byte aligned.
paMemPackImageCheck paCheckMemPackImage(const char* name, const uint8_t* image, uint32_t imageSize);

// The name of entry `entry` of an accepted image.
inline const char* paMemPackEntryName(const uint8_t* image, const paMemPackEntry& entry) {
  return reinterpret_cast<const char*>(image + entry.nameOffset);
}
