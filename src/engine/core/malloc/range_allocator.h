#pragma once

#include <cstdint>

#include "engine/core/malloc/heap_layout.h"
#include "engine/core/malloc/size_tree.h"
#include "engine/core/malloc/spin_lock.h"

// Best-fit allocation of ranges inside areas that end in a sentinel header.
// Each heap has one for its medium blocks (areas inside its medium segments);
// the heap manager has one for the large blocks of the region.
class paRangeAllocator {
 public:
  paRangeAllocator(bool returnWholeAreas, uint32_t minRemainder)
      : m_returnWholeAreas(returnWholeAreas), m_minRemainder(minRemainder) {}

  paSpinLock& Lock() { return m_lock; }
  paSizeTree& Tree() { return m_tree; }

  // Lays out `bytes` at `start` as one free range followed by a sentinel, and
  // enters the range. Returns the sentinel.
  paRangeHeader* AddArea(void* start, uint64_t bytes);

  // The best-fitting free range for `bytes` (header included), split and
  // marked in use; null when none fits.
  [[nodiscard]] paRangeHeader* Allocate(uint64_t bytes);

  // Cuts `bytes` off the front of a free range already taken out of the tree;
  // the rest, when large enough, becomes a free range of its own.
  void Split(paFreeRange* range, uint64_t bytes);

  // Frees a range in use, merging it with free neighbours. When this allocator
  // returns whole areas and the merged range is its entire area, the range is
  // returned instead of entering the tree; otherwise null.
  paRangeHeader* Free(paRangeHeader* range);

 private:
  paSpinLock m_lock;
  paSizeTree m_tree;
  bool m_returnWholeAreas;
  uint32_t m_minRemainder;
};
