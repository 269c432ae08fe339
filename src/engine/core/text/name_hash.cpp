#include "engine/core/text/name_hash.h"

#include <cstring>

uint32_t paMurmurHash2(const void* data, size_t length) {
  constexpr uint32_t m = 0x5BD1E995u;
  constexpr int r = 24;
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint32_t h = static_cast<uint32_t>(length) ^ 0xDEADBEEFu;

  for (; length >= 4; bytes += 4, length -= 4) {
    uint32_t k;
    memcpy(&k, bytes, sizeof(k));  // little-endian on this platform
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
  }
  switch (length) {
    case 3: h ^= static_cast<uint32_t>(bytes[2]) << 16; [[fallthrough]];
    case 2: h ^= static_cast<uint32_t>(bytes[1]) << 8; [[fallthrough]];
    case 1: h ^= bytes[0]; h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}
