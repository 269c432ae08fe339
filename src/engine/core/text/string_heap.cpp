#include "engine/core/text/string_heap.h"

#include <cstring>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"

namespace {

constexpr size_t kRecordHeaderBytes = offsetof(paStringRecord, m_text);
constexpr size_t kRecordAlignment = 8;

}  // namespace

paStringHeap& paStringHeap::Get() {
  // The table lives on the "Global" heap for the whole process; it is never
  // destroyed, so strings held by static objects stay valid to the end.
  static paStringHeap* const s_table = new (paAlloc(sizeof(paStringHeap))) paStringHeap();
  return *s_table;
}

paStringHeap::paStringHeap() {
  m_heap = paHeapManager::Get().CreateHeap("StringHeap", kHeapFlags);
  m_heap->Reserve(kReserveBytes);
  m_bucketCount = kInitialBucketCount;
  m_buckets = AllocBuckets(m_bucketCount);
  m_lock = new (paAlloc(sizeof(std::mutex))) std::mutex();
  m_empty = Intern("", 0);
}

paStringRecord** paStringHeap::AllocBuckets(int32_t count) {
  const size_t bytes = static_cast<size_t>(count) * sizeof(paStringRecord*);
  auto** buckets = static_cast<paStringRecord**>(m_heap->Alloc(bytes, kRecordAlignment));
  if (!buckets) paFatalStop();
  memset(buckets, 0, bytes);
  return buckets;
}

int32_t paStringHeap::GetBucketCount() const {
  std::lock_guard<std::mutex> guard(*m_lock);
  return m_bucketCount;
}

int32_t paStringHeap::GetRecordCount() const {
  std::lock_guard<std::mutex> guard(*m_lock);
  return m_recordCount;
}

paStringRecord* paStringHeap::Find(const char* text, size_t length, uint32_t hash) const {
  for (paStringRecord* record = m_buckets[hash & static_cast<uint32_t>(m_bucketCount - 1)]; record;
       record = record->m_next) {
    if (static_cast<size_t>(record->GetLength()) == length && memcmp(record->m_text, text, length) == 0) {
      return record;
    }
  }
  return nullptr;
}

paStringRecord* paStringHeap::MakeRecord(const char* text, size_t length, uint32_t hash) {
  // The length shares its word with the permanence bit.
  if (length > paStringRecord::kLengthMask) paFatalStop();
  void* block = m_heap->Alloc(kRecordHeaderBytes + length + 1, kRecordAlignment);
  if (!block) paFatalStop();
  auto* record = static_cast<paStringRecord*>(block);
  record->m_next = nullptr;
  record->m_link = nullptr;
  new (&record->m_referenceCount) std::atomic<int32_t>(0);
  record->m_hash = hash;
  record->m_lengthAndPermanence = static_cast<uint32_t>(length);
  memcpy(record->m_text, text, length);
  record->m_text[length] = 0;
  return record;
}

void paStringHeap::Link(paStringRecord* record) {
  paStringRecord** head = &m_buckets[record->m_hash & static_cast<uint32_t>(m_bucketCount - 1)];
  record->m_next = *head;
  if (record->m_next) record->m_next->m_link = &record->m_next;
  record->m_link = head;
  *head = record;
}

void paStringHeap::Grow() {
  paStringRecord** old = m_buckets;
  const int32_t oldCount = m_bucketCount;
  m_bucketCount = oldCount * 2;
  m_buckets = AllocBuckets(m_bucketCount);
  for (int32_t i = 0; i < oldCount; ++i) {
    for (paStringRecord* record = old[i]; record;) {
      paStringRecord* next = record->m_next;
      Link(record);
      record = next;
    }
  }
  paHeap::Free(old);
}

paStringRecord* paStringHeap::Intern(const char* text, size_t length, bool permanent) {
  const uint32_t hash = paStringRecord::HashText(text, length);
  std::lock_guard<std::mutex> guard(*m_lock);
  paStringRecord* record = Find(text, length, hash);
  if (!record) {
    record = MakeRecord(text, length, hash);
    if (m_recordCount >= m_bucketCount) Grow();
    Link(record);
    ++m_recordCount;
  }
  if (permanent) record->m_lengthAndPermanence |= paStringRecord::kPermanentBit;
  record->m_referenceCount.fetch_add(1, std::memory_order_relaxed);
  return record;
}

void paStringHeap::Release(paStringRecord* record) {
  // While other references remain, dropping one needs no lock: the count can
  // only reach zero under the table lock below, and interning (the only way
  // to gain a reference without holding one) takes that lock too.
  int32_t count = record->m_referenceCount.load(std::memory_order_relaxed);
  while (count > 1) {
    if (record->m_referenceCount.compare_exchange_weak(count, count - 1, std::memory_order_release,
                                                       std::memory_order_relaxed)) {
      return;
    }
  }
  std::lock_guard<std::mutex> guard(*m_lock);
  const int32_t before = record->m_referenceCount.fetch_sub(1, std::memory_order_acq_rel);
  if (before != 1) return;
  if (record->IsPermanent()) return;
  *record->m_link = record->m_next;
  if (record->m_next) record->m_next->m_link = record->m_link;
  --m_recordCount;
  paHeap::Free(record);
}
