#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/malloc/byte_counter.h"
#include "engine/core/malloc/heap_layout.h"
#include "engine/core/malloc/range_allocator.h"
#include "engine/core/malloc/segment_cache.h"
#include "engine/core/malloc/size_class.h"

// A named heap. Small blocks (up to 480 bytes) come from size classes in
// pages; larger or over-aligned blocks carry a 32-byte range header and come
// from the heap's medium segments, or straight from the region from 96 KiB.
// Heaps live in the heap manager's storage (paHeapManager::CreateHeap).
class paHeap {
 public:
  paHeap(const char* name, uint32_t flags);
  virtual ~paHeap();

  virtual const char* GetName() const;
  // Allocation tracking is not part of this build: these stay 0.
  virtual uint64_t GetTrackedBytes() const;
  virtual uint64_t GetTrackedPeak() const;
  virtual uint64_t ResetTracked();
  // Segment bytes plus large-block bytes held from the region.
  virtual uint64_t GetHeldBytes() const;
  virtual uint64_t GetPeakHeldBytes() const;
  virtual void ResetPeaks();
  virtual uint64_t GetSegmentBytes() const;
  virtual uint64_t GetPeakSegmentBytes() const;
  // Takes ceil(bytes / 128 KiB) segments from the region onto the reserve
  // stack, stopping early when the region has none.
  virtual void Reserve(uint64_t bytes);
  // Takes and releases the medium-block lock.
  virtual void Sync();
  virtual void AddSizeClass(int32_t size);

  // A block of at least `size` bytes aligned to `alignment`, a power of two
  // (0 means 16).
  // Null only when the installed out-of-memory handler returns.
  [[nodiscard]] void* Alloc(size_t size, size_t alignment = 0);

  // Frees a block of any heap (found from the block's address) and returns
  // that heap. The block must not be null.
  static paHeap* Free(void* block);

  // The usable size of a block: its class size, or for a headed block the
  // bytes from the block to the end of its range. Takes no lock.
  static size_t GetBlockSize(const void* block);

  // Gives the reserve stack's segments back to the region.
  void ReleaseReserve();

  // For tests and statistics.
  const paSizeClass* GetClassForStep(int step) const { return m_classLookup[step]; }
  int32_t GetSizeClassCount() const { return m_sizeClassCount; }
  const paSegmentCache& GetSegmentCache() const { return m_segmentCache; }
  const paByteCounter& LargeBytes() const { return m_largeBytes; }
  // The medium-block allocator, for diagnostics (walk its tree under its lock).
  paRangeAllocator& GetMediumAllocator() { return m_medium; }
  uint32_t GetFlags() const { return m_flags; }

 private:
  friend class paHeapManager;

  void* AllocSmall(paSizeClass* sizeClass, size_t size);
  void* AllocHeaded(size_t size, size_t alignment);
  paRangeHeader* AllocMediumRange(uint64_t bytes);
  void FreeMedium(paRangeHeader* range);
  void* OnOutOfMemory(size_t size);

  paSizeClass* m_classLookup[kClassLookupSize] = {};
  paSizeClass m_sizeClasses[kSizeClassCapacity];
  int32_t m_sizeClassCount = 0;
  paRangeAllocator m_medium{true, kMediumMinRemainder};
  paByteCounter m_trackedBytes;
  paByteCounter m_largeBytes;
  paSegmentCache m_segmentCache;
  bool m_reserveMade = false;
  uint8_t m_creationFlags[2] = {};
  uint32_t m_flags = 0;
  char m_name[kMaxHeapNameBytes + 1] = {};
};

// Blocks from the "Global" heap, which serves everything that names no heap.
[[nodiscard]] void* paAlloc(size_t size);
[[nodiscard]] void* paAllocAligned(size_t size, size_t alignment);
// The same for sizes a script or a file asks for: null when the heap cannot
// serve the block, without the out-of-memory handler or its stop. The
// engine's own allocations keep the stop.
[[nodiscard]] void* paTryAllocAligned(size_t size, size_t alignment);
