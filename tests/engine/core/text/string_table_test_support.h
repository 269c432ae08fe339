#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text/name_hash.h"

// Lays out a packed table of the given strings, as a producer would: the
// count, the name hashes, the 16-bit offsets, then the texts. `leadingBytes`
// bytes of 0xEE come first, so a table read at that offset has no field
// aligned.
inline std::vector<unsigned char> paTestPackStringTable(const std::vector<std::string>& strings,
                                                        int leadingBytes = 0) {
  std::vector<unsigned char> bytes(static_cast<size_t>(leadingBytes), 0xEE);
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  const uint32_t count = static_cast<uint32_t>(strings.size());
  put(count, 4);
  for (const std::string& s : strings) put(paFnvHashString(s.c_str()), 4);
  uint32_t offset = 4 + 6 * count;
  for (const std::string& s : strings) {
    put(offset, 2);
    offset += static_cast<uint32_t>(s.size() + 1);
  }
  for (const std::string& s : strings) bytes.insert(bytes.end(), s.c_str(), s.c_str() + s.size() + 1);
  return bytes;
}
