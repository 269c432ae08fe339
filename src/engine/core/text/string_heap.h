#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/core/text/string_record.h"

class paHeap;

// The process-wide table of interned strings: chained buckets (a power of two
// of them) over records allocated from the heap "StringHeap". One lock guards
// the buckets, the chains and the record count for the whole of every intern
// and release; reference counts are atomic, so handles are copied on any
// thread without it. Records never move: rehashing relinks them only.
class paStringHeap {
 public:
  static constexpr int32_t kInitialBucketCount = 0x20000;
  static constexpr uint64_t kReserveBytes = 8ull << 20;
  static constexpr uint32_t kHeapFlags = 2;

  // The table, built on first use by exactly one thread (the others wait):
  // the heap with its reserve, the buckets, the lock and the empty string.
  static paStringHeap& Get();

  // The record of that text with one more reference, made when none exists.
  // `permanent` marks the record never to be freed.
  paStringRecord* Intern(const char* text, size_t length, bool permanent = false);
  // Drops one reference; the last one frees a record that is not permanent.
  void Release(paStringRecord* record);

  // The empty string's record, which the table itself holds a reference to.
  paStringRecord* GetEmptyRecord() const { return m_empty; }
  int32_t GetBucketCount() const;
  int32_t GetRecordCount() const;
  paHeap* GetHeap() const { return m_heap; }

 private:
  paStringHeap();

  paStringRecord* Find(const char* text, size_t length, uint32_t hash) const;
  paStringRecord* MakeRecord(const char* text, size_t length, uint32_t hash);
  void Link(paStringRecord* record);
  void Grow();
  paStringRecord** AllocBuckets(int32_t count);

  paStringRecord** m_buckets = nullptr;
  int32_t m_bucketCount = 0;
  int32_t m_recordCount = 0;
  paStringRecord* m_empty = nullptr;
  paHeap* m_heap = nullptr;
  std::mutex* m_lock = nullptr;
};
