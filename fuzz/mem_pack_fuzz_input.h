#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/io/mem_pack_reader.h"

// The bytes the memory-pack fuzz target takes: a page count (32-bit, little
// endian), that many page-table entries (offset, compressed size, stream
// size; 32-bit each), then the compressed data to the end. The seed writer
// and the target both go through these two functions, so they agree.

inline std::vector<uint8_t> paMemPackFuzzImage(const std::vector<paMemPackPageEntry>& table,
                                               const std::vector<uint8_t>& data) {
  std::vector<uint8_t> image;
  const auto append = [&image](int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      image.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
  };
  append(static_cast<int32_t>(table.size()));
  for (const paMemPackPageEntry& entry : table) {
    append(entry.offset);
    append(entry.compressedSize);
    append(entry.size);
  }
  image.insert(image.end(), data.begin(), data.end());
  return image;
}

struct paMemPackFuzzParts {
  int32_t pageCount = 0;  // as the image claims when negative, else the entries present
  std::vector<paMemPackPageEntry> table;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
};

// Splits an image; a table that claims more entries than the image holds is
// cut to those it holds (a reader is always given a table of its count).
inline bool paMemPackFuzzSplit(const uint8_t* bytes, size_t size, paMemPackFuzzParts& parts) {
  const auto read = [bytes](size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
  };
  if (size < 4) return false;
  const int32_t claimed = read(0);
  const size_t present = (size - 4) / sizeof(paMemPackPageEntry);
  size_t count = claimed < 0 ? 0 : static_cast<size_t>(claimed);
  if (count > present) count = present;
  parts.pageCount = claimed < 0 ? claimed : static_cast<int32_t>(count);
  parts.table.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 4 + i * sizeof(paMemPackPageEntry);
    parts.table[i] = {read(at), read(at + 4), read(at + 8)};
  }
  const size_t tableEnd = 4 + count * sizeof(paMemPackPageEntry);
  parts.data = bytes + tableEnd;
  parts.dataSize = size - tableEnd;
  return true;
}
