#pragma once

#include <cstdint>

#include "engine/core/containers/id_list.h"
#include "engine/core/text/string.h"

// A set of identifiers 0 to 127 as 128 bits: identifier i is bit (i mod 32)
// of word (i div 32). Identifiers of 128 and above are none: inserting or
// removing one changes nothing, and no set contains one.
struct CIdSet {
  static constexpr int32_t kFetchSize = 16;

  uint32_t m_words[4] = {};

  void SetAll();
  void Clear();
  void Insert(uint8_t id) {
    if (id < kIdCount) m_words[id >> 5] |= uint32_t{1} << (id & 31);
  }
  void Remove(uint8_t id) {
    if (id < kIdCount) m_words[id >> 5] &= ~(uint32_t{1} << (id & 31));
  }
  bool Contains(uint8_t id) const { return id < kIdCount && (m_words[id >> 5] >> (id & 31) & 1u) != 0; }
  int32_t GetCount() const;
  bool IsEmpty() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }
  // The lowest set identifier from `first` on, or kIdNone when there is none.
  uint8_t FindFrom(int32_t first) const;
  // "[%d]" for each set identifier in ascending order, interned; the empty
  // string for an empty set.
  paString ToString() const;
};

static_assert(sizeof(CIdSet) == CIdSet::kFetchSize, "a set is four words");
