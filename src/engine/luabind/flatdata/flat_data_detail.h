#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/luabind/flatdata/flat_data.h"

// What the flat-data files share inside the layer: the table a view points
// at, and the published block with its object cache.
namespace paFlatData::detail {

// The array and pairs of one table object, read from a validated block. A
// view of no block reads as an empty table.
struct paFlatTable {
  const uint8_t* m_header = nullptr;
  uint32_t m_arrayCount = 0;
  uint32_t m_pairCount = 0;

  // Element k, from 1 (k within 1..A).
  uint32_t Element(uint32_t k) const { return ReadWord(m_header + 4 * k); }
  const uint8_t* Pair(uint32_t i) const { return m_header + 4 + 4 * m_arrayCount + 8 * i; }
  uint32_t PairKey(uint32_t i) const { return ReadWord(Pair(i)); }
  uint32_t PairValue(uint32_t i) const { return ReadWord(Pair(i) + 4); }
  // The value of the pair whose key is `key`, or 0 (nil).
  uint32_t FindPair(uint32_t key) const;
  // The value under a key word: element i for an integer 1..A, else the pair.
  uint32_t Lookup(uint32_t key) const;
};

// The header of object `number` of a block.
inline const uint8_t* ObjectAt(const uint8_t* block, uint32_t number) {
  return block + ReadWord(block + kObjectTableOffset + 4 * number);
}
inline const uint8_t* NamesOf(const uint8_t* block) { return block + ReadWord(block + 8); }

paFlatTable TableOf(const CFlatLuaTable& view);

// The published block and the registry reference of its object cache (-1
// for none). Views of other blocks (tests, tools) are made without caching.
struct paFlatDataGlobals {
  const uint8_t* m_block = nullptr;
  int32_t m_cacheReference = -1;
  // Counts publications: a new block may be published at a freed one's
  // address, so what is derived from a block is keyed by this too.
  uint32_t m_generation = 0;
};
paFlatDataGlobals& Globals();

// Checks the block's header and names table alone (Validate checks them
// too, with every object).
[[nodiscard]] bool ValidateNames(const void* block, size_t size, paFlatDataReason* reason);

// Makes the object cache for `block` and keeps both as the published ones.
void CreateObjectCache(lua_State* state, const uint8_t* block);

}  // namespace paFlatData::detail
