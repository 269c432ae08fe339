#include "engine/core/containers/id_map.h"

#include <cstring>

#include "engine/core/containers/id_set.h"
#include "engine/core/fatal_error.h"

namespace {

int64_t AlignUp(int64_t value, int64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

int32_t RecordAlignment(int32_t alignment) { return alignment > 0 ? alignment : 1; }

}  // namespace

int64_t paIdMap::GetRecordsOffset(int32_t alignment) {
  const int32_t a = RecordAlignment(alignment);
  return AlignUp(kHeaderSize, a > 4 ? a : 4);
}

int64_t paIdMap::GetBlockSize(int32_t alignment, int32_t elementSize, int32_t capacity) {
  const int64_t records = static_cast<int64_t>(capacity) * elementSize;
  return GetRecordsOffset(alignment) + AlignUp(records, RecordAlignment(alignment)) + capacity;
}

bool paIdMap::IsValidLayout(int32_t alignment, int32_t elementSize, int32_t capacity) {
  if (alignment < 1 || alignment > kMaxAlignment || (alignment & (alignment - 1)) != 0) return false;
  if (elementSize < 0 || capacity < 0) return false;
  return GetBlockSize(alignment, elementSize, capacity) <= INT32_MAX;
}

const paIdMap* paIdMap::CheckBlock(const void* bytes, uint64_t size) {
  if (!bytes || size < kHeaderSize) return nullptr;
  const paIdMap* pool = static_cast<const paIdMap*>(bytes);
  if (!IsValidLayout(pool->m_alignment, pool->m_elementSize, pool->m_capacity)) return nullptr;
  if (static_cast<uint64_t>(pool->GetFetchSize()) > size) return nullptr;
  if (pool->m_count < 0 || pool->m_count > pool->m_capacity || pool->m_count > kIdCount) return nullptr;
  const uint8_t* ids = pool->GetIds();
  int32_t indexed = 0;
  for (int32_t id = 0; id < kIdCount; ++id) {
    const uint8_t position = pool->m_index[id];
    if (position == kAbsent) continue;
    if (position >= pool->m_count || ids[position] != id) return nullptr;
    ++indexed;
  }
  // Every held position is indexed once; with ids pointing back that also
  // makes them unique. They must ascend too, as the sorted insert relies on.
  if (indexed != pool->m_count) return nullptr;
  for (int32_t p = 1; p < pool->m_count; ++p) {
    if (ids[p - 1] >= ids[p]) return nullptr;
  }
  return pool;
}

void paIdMap::Init(int32_t alignment, int32_t elementSize, int32_t capacity) {
  m_alignment = alignment;
  m_elementSize = elementSize;
  m_count = 0;
  m_capacity = capacity;
  memset(m_index, kAbsent, sizeof(m_index));
  memset(GetIds(), kAbsent, static_cast<size_t>(capacity));
}

uint8_t* paIdMap::GetIds() {
  const int64_t records = static_cast<int64_t>(m_capacity) * m_elementSize;
  return GetRecords() + AlignUp(records, RecordAlignment(m_alignment));
}

uint8_t paIdMap::GetIdAt(int32_t position) const {
  return position >= 0 && position < m_count ? GetIds()[position] : kIdNone;
}

int32_t paIdMap::LowerBound(uint8_t id) const {
  const uint8_t* ids = GetIds();
  int32_t start = 0;
  int32_t n = m_count;
  while (n > 0) {
    const int32_t half = n / 2;
    if (ids[start + half] >= id) {
      n = half;
    } else {
      start += half + 1;
      n -= half + 1;
    }
  }
  return start;
}

void* paIdMap::Insert(uint8_t id) {
  if (id >= kIdCount || m_index[id] != kAbsent || IsFull()) return nullptr;
  uint8_t* ids = GetIds();
  const int32_t start = LowerBound(id);
  const int32_t moved = m_count - start;
  if (moved > 0) {
    memmove(GetRecord(start + 1), GetRecord(start), static_cast<size_t>(moved) * static_cast<size_t>(m_elementSize));
    memmove(ids + start + 1, ids + start, static_cast<size_t>(moved));
    for (int32_t p = start + 1; p <= m_count; ++p) m_index[ids[p]] = static_cast<uint8_t>(p);
  }
  ids[start] = id;
  m_index[id] = static_cast<uint8_t>(start);
  ++m_count;
  return GetRecord(start);
}

bool paIdMap::Remove(uint8_t id, int32_t position) {
  if (position < 0 || position >= m_count || id >= kIdCount || m_index[id] != position) return false;
  uint8_t* ids = GetIds();
  const int32_t moved = m_count - position - 1;
  if (moved > 0) {
    memmove(GetRecord(position), GetRecord(position + 1),
            static_cast<size_t>(moved) * static_cast<size_t>(m_elementSize));
    memmove(ids + position, ids + position + 1, static_cast<size_t>(moved));
    for (int32_t p = position; p < m_count - 1; ++p) m_index[ids[p]] = static_cast<uint8_t>(p);
  }
  m_index[id] = kAbsent;
  --m_count;
  return true;
}

void paIdMap::ClearRefs() {
  m_count = 0;
  memset(m_index, kAbsent, sizeof(m_index));
}

bool paIdMap::CanMerge(const paIdMap& into, const paIdMap* const* sources, int32_t sourceCount) {
  CIdSet held;
  const uint8_t* intoIds = into.GetIds();
  for (int32_t p = 0; p < into.m_count; ++p) held.Insert(intoIds[p]);
  for (int32_t s = 0; s < sourceCount; ++s) {
    const paIdMap* source = sources[s];
    if (!source || source->m_elementSize != into.m_elementSize) return false;
    const uint8_t* ids = source->GetIds();
    for (int32_t p = 0; p < source->m_count; ++p) held.Insert(ids[p]);
  }
  return held.GetCount() <= into.m_capacity;
}

bool paIdMap::Merge(const paIdMap* const* sources, int32_t sourceCount) {
  if (!CanMerge(*this, sources, sourceCount)) return false;
  const size_t bytes = static_cast<size_t>(m_elementSize);
  for (int32_t s = 0; s < sourceCount; ++s) {
    const paIdMap* source = sources[s];
    const uint8_t* ids = source->GetIds();
    for (int32_t p = 0; p < source->m_count; ++p) {
      const uint8_t id = ids[p];
      void* target = Get(id);
      if (!target) target = Insert(id);
      // CanMerge counted room for every identifier.
      if (!target) paFatalStop();
      // A source may be this very pool: moving a record onto itself is fine.
      memmove(target, source->GetRecord(p), bytes);
    }
  }
  return true;
}
