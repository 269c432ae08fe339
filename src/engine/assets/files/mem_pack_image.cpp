#include "engine/assets/files/mem_pack_image.h"

#include <cstdarg>
#include <cstring>

namespace {

void Refuse(paMemPackImageCheck& out, const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));

void Refuse(paMemPackImageCheck& out, const char* name, const char* format, ...) {
  out.check.accepted = false;
  out.check.reason.Format("memory pack \"%s\": ", name ? name : "");
  va_list arguments;
  va_start(arguments, format);
  out.check.reason.AppendFormatV(format, arguments);
  va_end(arguments);
  out.entries = nullptr;
  out.entryCount = 0;
  out.chunkTable.reset();
  out.chunkCount = 0;
  out.streamBytes = 0;
}

}  // namespace

paMemPackImageCheck paCheckMemPackImage(const char* name, const uint8_t* image, uint32_t imageSize) {
  paMemPackImageCheck out;
  if (!image || imageSize < kMemPackHeaderBytes) {
    Refuse(out, name, "%u bytes hold no header", imageSize);
    return out;
  }
  paMemPackHeader header;
  memcpy(&header, image, sizeof(header));

  // Sizes are compared in 64 bits: no count or offset read here can wrap.
  const uint64_t entriesEnd = kMemPackHeaderBytes + static_cast<uint64_t>(header.entryCount) * kMemPackEntryBytes;
  if (entriesEnd > imageSize) {
    Refuse(out, name, "%u entries do not fit in its %u bytes", header.entryCount, imageSize);
    return out;
  }
  if (header.chunkCount < 0) {
    Refuse(out, name, "a chunk count of %d", header.chunkCount);
    return out;
  }
  const uint64_t tableEnd =
      static_cast<uint64_t>(header.chunkTableOffset) + static_cast<uint64_t>(header.chunkCount) * kMemPackChunkRecordBytes;
  if (tableEnd > imageSize) {
    Refuse(out, name, "the chunk table (%d chunks at offset %u) does not fit in its %u bytes", header.chunkCount,
           header.chunkTableOffset, imageSize);
    return out;
  }

  // A copy of the table: its offset need not be aligned, and the reader
  // takes it as an array of records.
  const auto chunkCount = static_cast<size_t>(header.chunkCount);
  std::unique_ptr<paMemPackPageEntry[]> table(chunkCount ? new paMemPackPageEntry[chunkCount] : nullptr);
  if (chunkCount) memcpy(table.get(), image + header.chunkTableOffset, chunkCount * kMemPackChunkRecordBytes);
  paMemPackCheck chunks = paMemPackReader::Check(name, image, imageSize, table.get(), header.chunkCount);
  if (!chunks.accepted) {
    out.check.reason.CopyFrom(chunks.reason);  // names the pack already
    return out;
  }
  const int64_t streamBytes =
      header.chunkCount == 0
          ? 0
          : static_cast<int64_t>(header.chunkCount - 1) * kMemPackChunkBytes + table[chunkCount - 1].size;

  const auto* entries = reinterpret_cast<const paMemPackEntry*>(image + kMemPackHeaderBytes);
  for (uint32_t i = 0; i < header.entryCount; ++i) {
    const paMemPackEntry& entry = entries[i];
    if (entry.nameOffset >= imageSize ||
        !memchr(image + entry.nameOffset, 0, static_cast<size_t>(imageSize - entry.nameOffset))) {
      Refuse(out, name, "entry %u's name (offset %u) does not end inside its %u bytes", i, entry.nameOffset,
             imageSize);
      return out;
    }
    if (entry.offset < 0 || entry.size < 0 || static_cast<int64_t>(entry.offset) + entry.size > streamBytes) {
      Refuse(out, name, "member \"%s\" (offset %d, %d bytes) lies outside the %lld bytes of its stream",
             paMemPackEntryName(image, entry), entry.offset, entry.size, static_cast<long long>(streamBytes));
      return out;
    }
  }

  out.check.accepted = true;
  out.entries = entries;
  out.entryCount = header.entryCount;
  out.chunkTable = std::move(table);
  out.chunkCount = header.chunkCount;
  out.streamBytes = streamBytes;
  return out;
}
