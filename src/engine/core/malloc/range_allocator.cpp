#include "engine/core/malloc/range_allocator.h"

#include "engine/core/assert.h"
#include "engine/core/malloc/heap_poisoning.h"

paRangeHeader* paRangeAllocator::AddArea(void* start, uint64_t bytes) {
  auto* range = static_cast<paFreeRange*>(start);
  const uint64_t freeBytes = bytes - kRangeHeaderSize;
  // The area may have been poisoned in an earlier use; its two headers are
  // written now. The body is left as it is (a fresh medium segment is
  // addressable; the region's one area is too large to mark).
  paUnpoisonBytes(range, kRangeHeaderSize);
  paUnpoisonBytes(reinterpret_cast<char*>(range) + freeBytes, kRangeHeaderSize);
  range->size = freeBytes;
  range->link = kRangeFreeBit;
  range->third = 0;
  range->sentinel = 0;
  range->magic = 0;

  paRangeHeader* sentinel = range->Next();
  sentinel->size = kRangeHeaderSize;
  sentinel->link = kPreviousFreeBit | freeBytes;
  sentinel->third = freeBytes;
  sentinel->sentinel = kSentinelMark;
  sentinel->magic = 0;

  m_tree.Insert(range);
  return sentinel;
}

paRangeHeader* paRangeAllocator::Allocate(uint64_t bytes) {
  paFreeRange* range = m_tree.FindAtLeast(bytes);
  if (!range) return nullptr;
  m_tree.Remove(range);
  Split(range, bytes);
  return range;
}

void paRangeAllocator::Split(paFreeRange* range, uint64_t bytes) {
  // The tree handed out a range of at least `bytes`; a smaller one would make
  // the remainder's size wrap around.
  PA_ASSERT(range->size >= bytes);
  const uint64_t rest = range->size - bytes;
  if (rest < m_minRemainder) {
    // Handed out whole.
    paUnpoisonBytes(range, range->size);
    range->Next()->link &= ~kPreviousFreeBit;
  } else {
    paUnpoisonBytes(range, bytes + kRangeHeaderSize);  // the block and the remainder's header
    range->size = bytes;
    auto* remainder = static_cast<paFreeRange*>(range->Next());
    remainder->size = rest;
    remainder->link = kRangeFreeBit | bytes;
    remainder->third = 0;
    remainder->sentinel = 0;
    remainder->magic = 0;
    m_tree.Insert(remainder);
    remainder->Next()->SetPreviousSize(rest);
  }
  range->link &= ~kRangeFreeBit;
}

paRangeHeader* paRangeAllocator::Free(paRangeHeader* range) {
  // A range already free is in the tree; merging it again would corrupt both.
  PA_ASSERT(!range->IsFree());
  // The freed block stays unaddressable until it is handed out again; so
  // does a header that merging turns into the inside of a free range.
  paPoisonBytes(reinterpret_cast<char*>(range) + kRangeHeaderSize, range->size - kRangeHeaderSize);
  range->magic = 0;
  range->sentinel = 0;
  range->third = 0;
  if (range->IsPreviousFree()) {
    auto* previous = static_cast<paFreeRange*>(range->Previous());
    m_tree.Remove(previous);
    previous->size += range->size;
    paPoisonBytes(range, kRangeHeaderSize);
    range = previous;
  } else {
    range->link |= kRangeFreeBit;
  }

  paRangeHeader* next = range->Next();
  if (next->IsFree()) {
    m_tree.Remove(static_cast<paFreeRange*>(next));
    range->size += next->size;
    paPoisonBytes(next, kRangeHeaderSize);
    next = range->Next();
  }
  next->link = (next->link & ~kPreviousSizeMask) | kPreviousFreeBit | range->size;

  if (m_returnWholeAreas && next->IsSentinel() && next->third == range->size) return range;
  m_tree.Insert(static_cast<paFreeRange*>(range));
  return nullptr;
}
