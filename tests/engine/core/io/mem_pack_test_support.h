#pragma once

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/io/mem_pack_reader.h"

// A memory pack's stream and its compressed pages, as the memory file system
// would hold them: every page 32 KiB but the last, each one Zstandard frame,
// laid end to end in the compressed data.
struct paTestMemPack {
  explicit paTestMemPack(int32_t streamBytes, int level = 3, uint32_t seed = 12345)
      : stream(static_cast<size_t>(streamBytes)) {
    constexpr int32_t kPage = paMemPackPage::kPageBytes;
    uint32_t state = seed;
    for (size_t i = 0; i < stream.size(); ++i) {
      // Compressible, but no two pages alike, so a wrong page shows.
      if (i % 16 == 0) state = state * 1664525u + 1013904223u;
      stream[i] = static_cast<uint8_t>((state >> 24) + i / kPage);
    }
    for (int32_t start = 0; start < streamBytes; start += kPage) {
      const int32_t size = std::min(kPage, streamBytes - start);
      std::vector<uint8_t> frame(ZSTD_compressBound(static_cast<size_t>(size)));
      const size_t length = ZSTD_compress(frame.data(), frame.size(), stream.data() + start,
                                          static_cast<size_t>(size), level);
      frame.resize(ZSTD_isError(length) ? 0 : length);
      table.push_back({static_cast<int32_t>(data.size()), static_cast<int32_t>(frame.size()), size});
      data.insert(data.end(), frame.begin(), frame.end());
    }
  }
  int32_t Size() const { return static_cast<int32_t>(stream.size()); }
  int32_t PageCount() const { return static_cast<int32_t>(table.size()); }
  uint32_t DataSize() const { return static_cast<uint32_t>(data.size()); }

  std::vector<uint8_t> stream;
  std::vector<uint8_t> data;
  std::vector<paMemPackPageEntry> table;
};
