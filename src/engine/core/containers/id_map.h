#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/id_list.h"

// The block of an identifier pool: the records of one record class keyed by
// identifier (0 to 127), in one allocation with no pointer inside, so that it
// is copied, merged and handed to jobs as plain bytes.
//
//   byte 0    alignment, elementSize, count, capacity (int32 each)
//   byte 16   index[128]: position of each identifier's record, 128 if absent
//   byte R    capacity records, densely in ascending identifier order, where
//             R = align(144, max(alignment, 4))
//   then      ids[capacity]: the identifier of the record at each position
//
//   paIdMap* pool = ...block of paIdMap::GetBlockSize(16, 24, 10) bytes...;
//   pool->Init(16, 24, 10);
//   void* record = pool->Insert(9);     // not initialised: the caller's job
//   pool->Find(9);                      // position 0
//
// Invariants: for every position p < count, index[ids[p]] = p; every other
// index entry is 128; ids[0 .. count-1] ascend strictly. The block is aligned
// to the record class's alignment by whoever allocates it.
struct paIdMap {
  static constexpr int32_t kHeaderSize = 144;
  static constexpr uint8_t kAbsent = kIdNone;
  // The largest record alignment a block may state; larger ones are refused
  // (no bound class comes near it, and the padding stays small).
  static constexpr int32_t kMaxAlignment = 4096;

  int32_t m_alignment;
  int32_t m_elementSize;
  int32_t m_count;
  int32_t m_capacity;
  uint8_t m_index[kIdCount];

  // align(144, max(alignment, 4)): where the records start.
  static int64_t GetRecordsOffset(int32_t alignment);
  // align(144, max(a, 4)) + align(capacity * elementSize, a) + capacity, in
  // 64 bits so that a caller can refuse a size that does not fit its int.
  // Meaningful for a valid layout (IsValidLayout).
  static int64_t GetBlockSize(int32_t alignment, int32_t elementSize, int32_t capacity);
  // Whether a block of that layout can be made: alignment a power of two
  // from 1 to kMaxAlignment, element size and capacity not negative, the block
  // size within int32.
  static bool IsValidLayout(int32_t alignment, int32_t elementSize, int32_t capacity);

  // The block at `bytes`, `size` bytes long, when it is a whole and consistent
  // pool (a valid layout that fits the size, count within capacity, the
  // invariants above); null otherwise. For blocks that come from outside this
  // code's care, such as a job's inputs.
  static const paIdMap* CheckBlock(const void* bytes, uint64_t size);
  static paIdMap* CheckBlock(void* bytes, uint64_t size) {
    return const_cast<paIdMap*>(CheckBlock(static_cast<const void*>(bytes), size));
  }

  // A new empty pool: the header, every index entry and every id 128. Record
  // bytes are left as they are.
  void Init(int32_t alignment, int32_t elementSize, int32_t capacity);

  int32_t GetFetchSize() const { return static_cast<int32_t>(GetBlockSize(m_alignment, m_elementSize, m_capacity)); }
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  bool IsFull() const { return m_count >= m_capacity || m_count >= kIdCount; }
  // Whether the other block has the same record layout and capacity, so that
  // one can be copied over the other byte for byte.
  bool HasSameLayout(const paIdMap& other) const {
    return m_alignment == other.m_alignment && m_elementSize == other.m_elementSize && m_capacity == other.m_capacity;
  }

  uint8_t* GetRecords() { return reinterpret_cast<uint8_t*>(this) + GetRecordsOffset(m_alignment); }
  const uint8_t* GetRecords() const { return const_cast<paIdMap*>(this)->GetRecords(); }
  uint8_t* GetIds();
  const uint8_t* GetIds() const { return const_cast<paIdMap*>(this)->GetIds(); }
  void* GetRecord(int32_t position) { return GetRecords() + static_cast<int64_t>(position) * m_elementSize; }
  const void* GetRecord(int32_t position) const { return const_cast<paIdMap*>(this)->GetRecord(position); }
  // The identifier at `position`, kIdNone outside 0 .. count-1.
  uint8_t GetIdAt(int32_t position) const;

  // The position of `id`'s record, or -1 when it is not held (128 and above
  // are never held).
  int32_t Find(uint8_t id) const { return id < kIdCount && m_index[id] != kAbsent ? m_index[id] : -1; }
  bool Contains(uint8_t id) const { return Find(id) >= 0; }
  // The record of `id`, or null.
  void* Get(uint8_t id) {
    const int32_t position = Find(id);
    return position >= 0 ? GetRecord(position) : nullptr;
  }

  // The first position whose identifier is not below `id` (where Insert
  // puts it).
  int32_t LowerBound(uint8_t id) const;

  // Opens the record slot of `id` at its sorted place (a lower-bound search
  // over the ids), moving the records and ids behind it up one position, and
  // answers it; the record is not initialised. Null, with nothing changed,
  // for an identifier above 127 or already held, or a full pool: an entry
  // for any of them would break the invariants or write past the block.
  [[nodiscard]] void* Insert(uint8_t id);
  // Closes the gap of the record of `id` at `position` (moving those behind
  // it down) and forgets `id`; the record is not destroyed. False, with
  // nothing changed, when `id` is not at that position.
  bool Remove(uint8_t id, int32_t position);
  // Forgets every record without touching its bytes: count 0, every index
  // entry 128.
  void ClearRefs();

  // Merges the sources into this pool in order: each source record is copied
  // (elementSize bytes) over this pool's record of the same identifier, or
  // into a newly inserted slot; a later source wins. No record is initialised
  // or destroyed. False, with this pool unchanged, when a source has another
  // element size or the merged identifiers would not fit the capacity.
  [[nodiscard]] bool Merge(const paIdMap* const* sources, int32_t sourceCount);
  // Whether Merge of these sources into a pool holding `into`'s identifiers
  // would succeed.
  static bool CanMerge(const paIdMap& into, const paIdMap* const* sources, int32_t sourceCount);
};

static_assert(sizeof(paIdMap) == paIdMap::kHeaderSize, "the header is 144 bytes");
