#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/malloc/byte_counter.h"
#include "engine/core/malloc/heap_layout.h"
#include "engine/core/malloc/spin_lock.h"

// A heap's supply of 128 KiB segments: a lock-free stack of reserved segments,
// the region behind it, and the page segments that still have a free page.
class paSegmentCache {
 public:
  void Initialise(paHeap* heap, const char* name);

  // A page of 4224 bytes for a size class; null when no segment can be had.
  [[nodiscard]] paPageHeader* TakePage();
  // A page whose blocks are all free goes back to its segment; a segment
  // whose pages are all free is released.
  void ReturnPage(paPageHeader* page);

  // A segment stamped as a medium segment, from the reserve stack or else the
  // region; null when there is none.
  [[nodiscard]] paSegmentHeader* AcquireSegment();
  // Back to the reserve stack when it came from there, else to the region.
  void ReleaseSegment(paSegmentHeader* segment);

  // The lock-free reserve stack.
  void PushReserve(paSegmentHeader* segment);
  [[nodiscard]] paSegmentHeader* PopReserve();

  const char* GetName() const { return m_name; }
  // Segments held from the region (reserve included), with their peak.
  paByteCounter& SegmentBytes() { return m_segmentBytes; }
  const paByteCounter& SegmentBytes() const { return m_segmentBytes; }
  const paByteCounter& PageSegmentBytes() const { return m_pageSegmentBytes; }
  const paByteCounter& PageBytes() const { return m_pageBytes; }
  const paSegmentHeader* GetFirstListedSegment() const { return m_segments; }

 private:
  void InsertSegment(paSegmentHeader* segment);
  void RemoveSegment(paSegmentHeader* segment);

  // Segments are 128 KiB aligned, so the low 17 bits of the stack's head hold
  // a counter that changes on every push and pop (no ABA on the CAS).
  std::atomic<uintptr_t> m_reserveHead{0};
  paHeap* m_heap = nullptr;
  const char* m_name = nullptr;
  paSpinLock m_lock;
  paByteCounter m_segmentBytes;
  paByteCounter m_pageSegmentBytes;
  paByteCounter m_pageBytes;
  paSegmentHeader* m_segments = nullptr;  // with a free page, descending address
};
