#include "engine/core/malloc/segment_cache.h"

#include <bit>
#include <mutex>

#include "engine/core/malloc/heap_manager.h"
#include "engine/core/malloc/heap_poisoning.h"

namespace {

constexpr uintptr_t kTagMask = kSegmentSize - 1;

paSegmentHeader* StackPointer(uintptr_t head) {
  return reinterpret_cast<paSegmentHeader*>(head & ~kTagMask);
}

uintptr_t NextTag(uintptr_t head) { return (head + 1) & kTagMask; }

// A stacked segment holds the next one in its first 8 bytes. Another thread
// may pop and reuse the segment while this one reads it; the CAS then fails,
// so the read only has to be a well-defined atomic load.
uintptr_t LoadStackLink(paSegmentHeader* segment) {
  return std::atomic_ref<uintptr_t>(*reinterpret_cast<uintptr_t*>(segment)).load(std::memory_order_relaxed);
}

void StoreStackLink(paSegmentHeader* segment, paSegmentHeader* next) {
  std::atomic_ref<uintptr_t>(*reinterpret_cast<uintptr_t*>(segment))
      .store(reinterpret_cast<uintptr_t>(next), std::memory_order_relaxed);
}

}  // namespace

void paSegmentCache::Initialise(paHeap* heap, const char* name) {
  m_heap = heap;
  m_name = name;
}

void paSegmentCache::PushReserve(paSegmentHeader* segment) {
  uintptr_t head = m_reserveHead.load(std::memory_order_relaxed);
  for (;;) {
    StoreStackLink(segment, StackPointer(head));
    const uintptr_t pushed = reinterpret_cast<uintptr_t>(segment) | NextTag(head);
    if (m_reserveHead.compare_exchange_weak(head, pushed, std::memory_order_release,
                                            std::memory_order_relaxed)) {
      return;
    }
  }
}

paSegmentHeader* paSegmentCache::PopReserve() {
  uintptr_t head = m_reserveHead.load(std::memory_order_acquire);
  for (;;) {
    paSegmentHeader* top = StackPointer(head);
    if (!top) return nullptr;
    const uintptr_t next = reinterpret_cast<uintptr_t>(StackPointer(LoadStackLink(top))) | NextTag(head);
    if (m_reserveHead.compare_exchange_weak(head, next, std::memory_order_acquire,
                                            std::memory_order_acquire)) {
      return top;
    }
  }
}

paSegmentHeader* paSegmentCache::AcquireSegment() {
  uint16_t reserveFlag = 1;
  paSegmentHeader* segment = PopReserve();
  // Released segments wait poisoned on the reserve stack.
  if (segment) paUnpoisonBytes(segment, kSegmentSize);
  if (!segment) {
    reserveFlag = 0;
    segment = static_cast<paSegmentHeader*>(paHeapManager::Get().TakeSegment(m_heap));
    if (!segment) return nullptr;
  }
  segment->kind = kMediumSegmentKind;
  segment->reserveFlag = reserveFlag;
  return segment;
}

void paSegmentCache::ReleaseSegment(paSegmentHeader* segment) {
  // Nothing in it is handed out any more; its header holds the stack link
  // and the cache's marks, and stays addressable.
  paPoisonBytes(reinterpret_cast<char*>(segment) + kSegmentHeaderSize, kSegmentSize - kSegmentHeaderSize);
  if (segment->reserveFlag) {
    PushReserve(segment);
  } else {
    paHeapManager::Get().ReturnSegment(m_heap, segment);
  }
}

paPageHeader* paSegmentCache::TakePage() {
  std::lock_guard guard(m_lock);
  paSegmentHeader* segment = m_segments;
  if (!segment) {
    segment = AcquireSegment();
    if (!segment) return nullptr;
    segment->kind = kPageSegmentKind;
    segment->freePageMask = kAllPagesFree;
    segment->reserved = 0;
    InsertSegment(segment);
    m_pageSegmentBytes.Add(kSegmentSize);
  }
  // The free page with the lowest number: the highest set bit of the mask.
  const uint32_t page = static_cast<uint32_t>(std::countl_zero(segment->freePageMask));
  segment->freePageMask &= ~(1u << (31 - page));
  if (segment->freePageMask == 0) RemoveSegment(segment);
  m_pageBytes.Add(kPageSize);
  auto* pageHeader = reinterpret_cast<paPageHeader*>(reinterpret_cast<char*>(segment) + kSegmentHeaderSize +
                                                     page * kPageSize);
  // A page given back was left poisoned; its class poisons the blocks again.
  paUnpoisonBytes(pageHeader, kPageSize);
  return pageHeader;
}

void paSegmentCache::ReturnPage(paPageHeader* pageHeader) {
  // Every block of the page is free: the whole page stays poisoned until
  // TakePage hands it to a class again.
  paPoisonBytes(pageHeader, kPageSize);
  paSegmentHeader* segment = SegmentOf(pageHeader);
  const auto page = static_cast<uint32_t>((reinterpret_cast<char*>(pageHeader) -
                                           reinterpret_cast<char*>(segment) - kSegmentHeaderSize) /
                                          kPageSize);
  {
    std::lock_guard guard(m_lock);
    m_pageBytes.Subtract(kPageSize);
    if (segment->freePageMask == 0) InsertSegment(segment);
    segment->freePageMask |= 1u << (31 - page);
    if (segment->freePageMask != kAllPagesFree) return;
    m_pageSegmentBytes.Subtract(kSegmentSize);
    RemoveSegment(segment);
  }
  ReleaseSegment(segment);
}

void paSegmentCache::InsertSegment(paSegmentHeader* segment) {
  paSegmentHeader* previous = nullptr;
  paSegmentHeader* next = m_segments;
  while (next && next > segment) {
    previous = next;
    next = next->next;
  }
  segment->previous = previous;
  segment->next = next;
  if (previous) {
    previous->next = segment;
  } else {
    m_segments = segment;
  }
  if (next) next->previous = segment;
}

void paSegmentCache::RemoveSegment(paSegmentHeader* segment) {
  if (segment->previous) {
    segment->previous->next = segment->next;
  } else {
    m_segments = segment->next;
  }
  if (segment->next) segment->next->previous = segment->previous;
  segment->next = nullptr;
  segment->previous = nullptr;
}
