#include "engine/core/text/string_table_u16.h"

#include <cstddef>

#include "engine/core/text/name_hash.h"

namespace {

constexpr size_t kCountBytes = 4;
constexpr size_t kHashBytes = 4;
constexpr size_t kOffsetBytes = 2;

// The table's fields are read byte-wise: the producer's bytes carry no
// alignment promise.
uint32_t ReadU32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

uint16_t ReadU16(const unsigned char* at) {
  return static_cast<uint16_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8));
}

}  // namespace

uint32_t paStringTableU16::GetCount(const void* table) { return ReadU32(static_cast<const unsigned char*>(table)); }

const char* paStringTableU16::Get(const void* table, uint32_t index) {
  const auto* bytes = static_cast<const unsigned char*>(table);
  const uint32_t count = GetCount(table);
  const unsigned char* offsets = bytes + kCountBytes + kHashBytes * static_cast<size_t>(count);
  return reinterpret_cast<const char*>(bytes + ReadU16(offsets + kOffsetBytes * index));
}

int32_t paStringTableU16::Find(const void* table, const char* text) {
  const auto* bytes = static_cast<const unsigned char*>(table);
  const uint32_t count = GetCount(table);
  const uint32_t hash = paFnvHashString(text);
  for (uint32_t i = 0; i < count; ++i) {
    if (ReadU32(bytes + kCountBytes + kHashBytes * static_cast<size_t>(i)) == hash) return static_cast<int32_t>(i);
  }
  return -1;
}
