#pragma once

// A snapshot of an animated prop's animation sources: at most two
// data-source records held inline, which scripts inspect through "anim0"
// and "anim1" (references into the snapshot that keep it alive while they
// live).

#include <cstdint>

#include "engine/anim/data_source_snapshot.h"
#include "engine/core/text/fixed_string.h"

class CPropAnimationSnapshot {
 public:
  static constexpr int32_t kCapacity = 2;

  // Count 0 and both records zero-filled.
  CPropAnimationSnapshot();

  int32_t GetCount() const { return m_count; }
  // Record 0 or 1, whatever the count; any other index is a fatal stop.
  CDataSourceSnapshot& GetRecord(int32_t index);
  const CDataSourceSnapshot& GetRecord(int32_t index) const;

  // "id: %d  weight: %f  order: %d,   id: %d  weight: %f  order: %d" with
  // each record's animation id, weight and blend order.
  void FormatDebugString(paFixedString& out) const;

  // {count; capacity; records}, as a fixed list of capacity 2 lays it out.
  int32_t m_count = 0;
  int32_t m_capacity = kCapacity;
  CDataSourceSnapshot m_records[kCapacity];
};

static_assert(sizeof(CPropAnimationSnapshot) == 8 + 2 * sizeof(CDataSourceSnapshot));
