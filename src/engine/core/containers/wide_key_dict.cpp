#include "engine/core/containers/wide_key_dict.h"

#include <cstring>

namespace {

constexpr size_t kValuesOffset = 16;

}  // namespace

uint32_t paWideKeyTraits::Hash(const paWideKey& key) {
  uint8_t bytes[paWideKey::kBytes];
  memcpy(bytes, &key, sizeof(bytes));
  uint32_t hash = 0x811C9DC5u;
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

const uint64_t* paWideKeyBlock::GetValues() const {
  return reinterpret_cast<const uint64_t*>(reinterpret_cast<const uint8_t*>(this) + kValuesOffset);
}

paWideKey paWideKeyBlock::GetKey(int32_t index) const {
  const uint8_t* keys = reinterpret_cast<const uint8_t*>(GetValues() + count);
  paWideKey key{};
  memcpy(&key, keys + static_cast<size_t>(index) * paWideKey::kBytes, paWideKey::kBytes);
  return key;
}

void paWideKeyDict::AssignFromBlocks(const paWideKeyBlock* first) {
  Clear();
  for (const paWideKeyBlock* block = first; block; block = block->next) {
    const uint64_t* values = block->GetValues();
    for (int32_t i = 0; i < block->count; ++i) {
      const paWideKey key = block->GetKey(i);
      FindOrAdd(key)->value = {true, values[i]};
    }
  }
}
