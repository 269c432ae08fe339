#include "engine/core/containers/id_set.h"

#include <bit>

#include "engine/core/text/fixed_string.h"

void CIdSet::SetAll() {
  for (uint32_t& word : m_words) word = 0xFFFFFFFFu;
}

void CIdSet::Clear() {
  for (uint32_t& word : m_words) word = 0;
}

int32_t CIdSet::GetCount() const {
  int32_t count = 0;
  for (uint32_t word : m_words) count += std::popcount(word);
  return count;
}

uint8_t CIdSet::FindFrom(int32_t first) const {
  if (first < 0) first = 0;
  for (int32_t word = first >> 5; word < 4; ++word) {
    uint32_t bits = m_words[word];
    // Bits below `first` in its own word are not looked at.
    if (word == first >> 5) bits &= ~uint32_t{0} << (first & 31);
    if (bits != 0) return static_cast<uint8_t>(word * 32 + std::countr_zero(bits));
  }
  return kIdNone;
}

paString CIdSet::ToString() const {
  paFixedString text;
  for (uint8_t id = FindFrom(0); id != kIdNone; id = FindFrom(id + 1)) text.AppendFormat("[%d]", id);
  return text.ToString();
}
