#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/malloc/byte_counter.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_layout.h"
#include "engine/core/malloc/out_of_memory_handler.h"
#include "engine/core/malloc/range_allocator.h"
#include "engine/core/malloc/spin_lock.h"

// Owner of the engine's one address region and of up to 16 named heaps.
//
// The region is reserved on first use: 1500 MiB plus 5 MiB for each processor
// beyond the first (1 to 32 counted). Large blocks grow from its start
// upwards; 128 KiB segments for the heaps are carved from its end downwards.
// Between them lies the top sentinel, a range header whose following byte is
// the lowest carved segment. Segments given back that cannot yet rejoin the
// free space below the sentinel are marked in a bit map (segment n ends
// n * 128 KiB below the region end; bit 31 - n % 32 of word n / 32).
class paHeapManager {
 public:
  // The manager, built on first use by exactly one thread (the others wait).
  static paHeapManager& Get() {
    if (paHeapManager* manager = s_instance.load(std::memory_order_acquire)) [[likely]] return *manager;
    return Build();
  }

  // A new heap in the next free storage place. More than 16 heaps at once is
  // a fatal stop. The flags only ask for allocation tracking, which this
  // build does not have; they are kept and have no effect.
  [[nodiscard]] paHeap* CreateHeap(const char* name, uint32_t flags);
  // Gives the heap's reserve back to the region and removes it; segments that
  // still hold its blocks are not reclaimed.
  void DestroyHeap(paHeap* heap);

  paHeap* GetGlobalHeap() const { return m_globalHeap; }
  int32_t GetHeapCount() const { return m_heapCount; }
  paHeap* GetHeap(int32_t index) const { return m_heapSlots[index]; }

  void SetOutOfMemoryHandler(paOutOfMemoryHandler* handler) {
    m_outOfMemoryHandler.store(handler, std::memory_order_release);
  }
  paOutOfMemoryHandler* GetOutOfMemoryHandler() const {
    return m_outOfMemoryHandler.load(std::memory_order_acquire);
  }
  // Reads the region's statistics (for a debugger or a report) and stops.
  [[noreturn]] void StopOutOfMemory();

  uint64_t GetRegionSize() const { return m_regionSize; }
  uintptr_t GetRegionStart() const { return m_regionStart; }
  uintptr_t GetRegionEnd() const { return m_regionEnd; }
  // Bytes handed out as segments and large blocks.
  uint64_t GetUsedBytes() const { return m_usedBytes.Value(); }
  uint64_t GetPeakUsedBytes() const { return m_usedBytes.Peak(); }
  uint64_t GetSegmentBytes() const { return m_segmentBytes.Value(); }
  uint64_t GetLargeBytes() const { return m_largeBytes.Value(); }
  // The free bytes just below the top sentinel, less a header.
  uint64_t GetTopFreeBytes();
  uintptr_t GetTopSentinelAddress() const { return m_topSentinel.load(std::memory_order_relaxed); }
  int32_t GetFreeSegmentCount() const { return m_freeSegmentCount; }
  // The large-block allocator, for diagnostics (walk its tree under the lock).
  paRangeAllocator& GetLargeAllocator() { return m_large; }
  paSpinLock& GetLock() { return m_lock; }

  // For the heaps and their segment caches; each takes the manager lock.
  [[nodiscard]] void* TakeSegment(paHeap* heap);
  void ReturnSegment(paHeap* heap, void* segment);
  void ReserveSegments(paHeap* heap, uint64_t count);
  [[nodiscard]] paRangeHeader* AllocLarge(paHeap* heap, uint64_t bytes);
  void FreeLarge(paHeap* heap, paRangeHeader* range);

 private:
  static constexpr int kMaxBitMapWords = 2048;

  paHeapManager();
  static paHeapManager& Build();

  void* TakeSegmentLocked(paHeap* heap);
  void* TakeSegmentFromBitMap();
  void* TakeSegmentFromTop();
  void MoveTopSentinelUp(uint64_t bytes);
  uint32_t SegmentIndex(uintptr_t segment) const {
    return static_cast<uint32_t>((m_regionEnd - segment) / kSegmentSize - 1);
  }
  bool IsSegmentFree(uint32_t index) const { return m_bitMap[index / 32] & (1u << (31 - index % 32)); }
  void SetSegmentFree(uint32_t index, bool free);

  static inline constinit std::atomic<paHeapManager*> s_instance{nullptr};

  alignas(paHeap) unsigned char m_heapStorage[kMaxHeaps][sizeof(paHeap)];

  paSpinLock m_lock;
  paByteCounter m_usedBytes;
  paByteCounter m_segmentBytes;
  paByteCounter m_largeBytes;
  uint64_t m_regionSize = 0;
  uintptr_t m_regionStart = 0;
  std::atomic<uintptr_t> m_topSentinel{0};
  paRangeAllocator m_large{false, kRegionMinRemainder};
  uint32_t m_bitMapWordCount = 0;
  uintptr_t m_firstSegmentBoundary = 0;
  uintptr_t m_regionEnd = 0;
  int32_t m_freeSegmentCount = 0;
  uint32_t m_bitMap[kMaxBitMapWords] = {};

  int32_t m_heapCount = 0;
  paHeap* m_heapSlots[kMaxHeaps] = {};
  paHeap* m_globalHeap = nullptr;
  std::atomic<paOutOfMemoryHandler*> m_outOfMemoryHandler{nullptr};
};
