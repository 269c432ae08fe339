#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_vector.h"
#include "engine/core/text/string.h"

// Identifiers of per-entity records: an unsigned byte from 0 to 127, with 128
// standing for no identifier. Lists, sets and managers of them (this file,
// id_set.h, id_manager.h) and the identifier pools (id_map.h) share the rule.
//
//   CIdList active;                      // sorted, duplicates kept
//   if (!active.InsertSorted(7)) ...     // false only when 128 are held
//   paIdList::Contains(active, 7);       // true
//   CIdSet seen = active.GetIdSet();     // the same identifiers as bits
//
// All of them are flat values of fixed size with no pointer inside, so a job
// takes one as an input by its address and byte size.
inline constexpr uint8_t kIdNone = 128;
inline constexpr int32_t kIdCount = 128;

struct CIdSet;

// A sorted list of up to 128 identifiers (the same one may be held more than
// once): a fixed vector of bytes, padded to 144 bytes so that the block a job
// reads is the size scripts give it ("getFetchSize").
struct alignas(16) CIdList {
  static constexpr int32_t kCapacity = 128;
  static constexpr int32_t kFetchSize = 144;

  paFixedVector<uint8_t, kCapacity> m_ids;

  // Empty, with every identifier byte zero.
  CIdList();

  int32_t GetCount() const { return m_ids.GetCount(); }
  bool IsFull() const { return m_ids.IsFull(); }
  // The identifier at `position` (from 0); kIdNone outside the held ones.
  uint8_t GetAt(int32_t position) const;

  // Stores `id` after the identifiers below it and before the first one not
  // below it (a lower-bound search), moving the tail up. Answers the slot, or
  // -1 with the list unchanged when it already holds 128 identifiers.
  [[nodiscard]] int32_t InsertSorted(uint8_t id);
  // Inserts, in the other list's order, each of its identifiers this list
  // does not hold yet. False, with the list unchanged, when they would not
  // all fit.
  [[nodiscard]] bool InsertFrom(const CIdList& other);
  // Removes the first occurrence of `id` (the tail moves down); false when
  // it is not held.
  bool Remove(uint8_t id);
  // The position (from 0) of the first occurrence of `id`, or -1.
  int32_t IndexOf(uint8_t id) const;
  void Clear() { m_ids.Clear(); }
  // This list takes the other's identifiers.
  void CopyFrom(const CIdList& other);
  // A set holding the list's identifiers (kIdNone entries are left out).
  CIdSet GetIdSet() const;

  // "[%d]" for each held identifier in order, interned; the empty string for
  // an empty list. The text stops where 261 bytes are full.
  paString ToString() const;
};

static_assert(sizeof(CIdList) == CIdList::kFetchSize, "a list is 144 bytes");

namespace paIdList {

// Whether the list holds `id` (a linear search over the held bytes).
bool Contains(const CIdList& list, uint8_t id);

}  // namespace paIdList
