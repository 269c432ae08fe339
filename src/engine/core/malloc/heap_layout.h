#pragma once

#include <cstddef>
#include <cstdint>

// The byte layout shared by the heaps, their segments, pages and ranges. Every
// block's page, class and heap are found from its address and these marks, so
// the layout is fixed.

inline constexpr uint64_t kSegmentSize = 128 * 1024;
inline constexpr uintptr_t kSegmentMask = ~static_cast<uintptr_t>(kSegmentSize - 1);

inline constexpr uint16_t kPageSegmentKind = 0xBAC3;
inline constexpr uint16_t kMediumSegmentKind = 0x43A1;

inline constexpr uint32_t kPageSize = 4224;
inline constexpr uint32_t kPagesPerSegment = 31;
inline constexpr uint32_t kSegmentHeaderSize = 32;
inline constexpr uint32_t kPageHeaderSize = 48;
// Bit 31 - k is set while page k is free; page 31 does not exist.
inline constexpr uint32_t kAllPagesFree = 0xFFFFFFFE;

inline constexpr uint32_t kMaxSmallSize = 480;
inline constexpr uint32_t kMaxSmallAlignment = 128;
inline constexpr uint32_t kSizeClassCount = 45;
inline constexpr uint32_t kSizeClassCapacity = 64;
inline constexpr uint32_t kClassLookupSize = kMaxSmallSize / 4;

// Headed blocks whose range (header included) reaches this size come straight
// from the region; smaller ones from the heap's medium segments.
inline constexpr uint64_t kLargeBlockThreshold = 98304;
inline constexpr uint32_t kMediumAreaOffset = 16;
inline constexpr uint64_t kMediumAreaSize = kSegmentSize - kMediumAreaOffset;  // 0x1FFF0
inline constexpr uint32_t kMediumMinRemainder = 480;
inline constexpr uint32_t kRegionMinRemainder = 512;

inline constexpr uint32_t kBlockMagic = 0x1EE7BEEF;   // block right after its header
inline constexpr uint32_t kOffsetMagic = 0x3EEFB00F;  // header address stored before the block

inline constexpr int kMaxHeaps = 16;
inline constexpr int kMaxHeapNameBytes = 31;

class paHeap;
class paSizeClass;

// First 32 bytes of every segment. A medium segment uses only kind and
// reserve flag; its range area starts 16 bytes in.
struct paSegmentHeader {
  uint16_t kind;
  uint16_t reserveFlag;      // 1 when the segment came from the heap's reserve stack
  uint32_t freePageMask;     // page segments: bit 31 - k set while page k is free
  paSegmentHeader* next;     // page segments: the cache's list of segments with a free page
  paSegmentHeader* previous;
  uint64_t reserved;
};
static_assert(sizeof(paSegmentHeader) == kSegmentHeaderSize);

// First 48 bytes of every 4224-byte page of a size class.
struct paPageHeader {
  paSizeClass* sizeClass;
  int32_t blockCount;
  int32_t freeCount;         // blocks not handed out: never used or on the free list
  void* freeList;            // each free block holds the next in its first 8 bytes
  paPageHeader* next;        // the class's list of pages with free blocks
  paPageHeader* previous;
  uint64_t reserved;
};
static_assert(sizeof(paPageHeader) == kPageHeaderSize);

inline constexpr uint64_t kRangeFreeBit = 1ull << 63;
inline constexpr uint64_t kPreviousFreeBit = 1ull << 62;
inline constexpr uint64_t kPreviousSizeMask = kPreviousFreeBit - 1;
inline constexpr int32_t kSentinelMark = -1;

// In front of every range of a range allocator, free or in use.
struct paRangeHeader {
  uint64_t size;             // the whole range, this header included
  uint64_t link;             // free bit, previous-free bit, size of the previous range
  uint64_t third;            // in use: the owning heap; sentinel: the area's free size
  int32_t sentinel;          // kSentinelMark for a sentinel
  uint32_t magic;            // kBlockMagic when the block starts right after this header

  bool IsFree() const { return (link & kRangeFreeBit) != 0; }
  bool IsPreviousFree() const { return (link & kPreviousFreeBit) != 0; }
  bool IsSentinel() const { return sentinel == kSentinelMark; }
  uint64_t PreviousSize() const { return link & kPreviousSizeMask; }
  void SetPreviousSize(uint64_t bytes) { link = (link & ~kPreviousSizeMask) | bytes; }

  paRangeHeader* Next() { return reinterpret_cast<paRangeHeader*>(reinterpret_cast<char*>(this) + size); }
  paRangeHeader* Previous() {
    return reinterpret_cast<paRangeHeader*>(reinterpret_cast<char*>(this) - PreviousSize());
  }
};
inline constexpr uint32_t kRangeHeaderSize = 32;
static_assert(sizeof(paRangeHeader) == kRangeHeaderSize);

// A free range keeps its size-tree node in the 40 bytes after its header.
struct paFreeRange : paRangeHeader {
  paFreeRange* left;
  paFreeRange* right;
  paFreeRange* ringPrevious;  // ring of free ranges of the same size, newest last
  paFreeRange* ringNext;
  uintptr_t parentWord;       // parent address; bit 0 red, bit 1 right child of the parent
};
static_assert(sizeof(paFreeRange) == kRangeHeaderSize + 40);

// The smallest range that can be free: a header and its tree node.
inline constexpr uint64_t kMinFreeRangeSize = sizeof(paFreeRange);

inline constexpr uint64_t RoundUp(uint64_t value, uint64_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

inline paSegmentHeader* SegmentOf(const void* address) {
  return reinterpret_cast<paSegmentHeader*>(reinterpret_cast<uintptr_t>(address) & kSegmentMask);
}
