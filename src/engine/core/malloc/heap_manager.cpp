#include "engine/core/malloc/heap_manager.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap_poisoning.h"
#include "engine/core/malloc/virtual_memory.h"
#include "platform/windows/system_info.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kBaseRegionSize = 1500 * kMiB;
constexpr uint64_t kRegionSizePerExtraProcessor = 5 * kMiB;
// Carving a segment must leave a free range (header and tree node) below it.
constexpr uint64_t kMinTopRangeForSegment = kSegmentSize + 80;

constinit std::mutex g_buildLock;

paRangeHeader* AsHeader(uintptr_t address) { return reinterpret_cast<paRangeHeader*>(address); }

}  // namespace

paHeapManager& paHeapManager::Build() {
  std::lock_guard guard(g_buildLock);
  if (paHeapManager* manager = s_instance.load(std::memory_order_acquire)) return *manager;
  void* block = paReserveVirtualMemory(sizeof(paHeapManager));
  auto* manager = new (block) paHeapManager();
  s_instance.store(manager, std::memory_order_release);
  return *manager;
}

paHeapManager::paHeapManager() {
  for (int i = 0; i < kMaxHeaps; ++i) m_heapSlots[i] = reinterpret_cast<paHeap*>(m_heapStorage[i]);

  const int32_t processors = std::clamp(platform::GetProcessorCount(), 1, 32);
  const uint64_t size = kBaseRegionSize + kRegionSizePerExtraProcessor * static_cast<uint64_t>(processors - 1);
  const auto start = reinterpret_cast<uintptr_t>(paReserveVirtualMemory(size));
  m_regionStart = start;
  m_regionEnd = (start + size) & kSegmentMask;
  m_regionSize = m_regionEnd - m_regionStart;
  m_firstSegmentBoundary = RoundUp(start, kSegmentSize);
  const uint64_t segments = (m_regionEnd - m_firstSegmentBoundary) / kSegmentSize;
  m_bitMapWordCount = static_cast<uint32_t>(std::min<uint64_t>((segments + 31) / 32, kMaxBitMapWords));

  paRangeHeader* sentinel = m_large.AddArea(reinterpret_cast<void*>(start), m_regionSize);
  m_topSentinel.store(reinterpret_cast<uintptr_t>(sentinel), std::memory_order_relaxed);

  m_globalHeap = CreateHeap("Global", 0);
}

paHeap* paHeapManager::CreateHeap(const char* name, uint32_t flags) {
  std::lock_guard guard(m_lock);
  if (m_heapCount == kMaxHeaps) paFatalStop();
  paHeap* heap = new (m_heapSlots[m_heapCount]) paHeap(name, flags);
  ++m_heapCount;
  return heap;
}

void paHeapManager::DestroyHeap(paHeap* heap) {
  int32_t index = -1;
  {
    std::lock_guard guard(m_lock);
    for (int32_t i = 0; i < m_heapCount; ++i) {
      if (m_heapSlots[i] == heap) index = i;
    }
  }
  if (index < 0) return;
  heap->ReleaseReserve();

  std::lock_guard guard(m_lock);
  // Later heaps move down one place; the freed storage becomes the next one
  // handed out, so the 16 places stay distinct.
  std::copy(m_heapSlots + index + 1, m_heapSlots + m_heapCount, m_heapSlots + index);
  m_heapSlots[m_heapCount - 1] = heap;
  heap->~paHeap();
  --m_heapCount;
}

void paHeapManager::StopOutOfMemory() {
  // Kept where a debugger attached to the stop can read them.
  [[maybe_unused]] volatile uint64_t regionSize = GetRegionSize();
  [[maybe_unused]] volatile uint64_t usedBytes = GetUsedBytes();
  [[maybe_unused]] volatile uint64_t segmentBytes = GetSegmentBytes();
  [[maybe_unused]] volatile uint64_t topFreeBytes = GetTopFreeBytes();
  paFatalStop();
}

uint64_t paHeapManager::GetTopFreeBytes() {
  std::lock_guard guard(m_lock);
  paRangeHeader* top = AsHeader(GetTopSentinelAddress());
  return top->IsPreviousFree() ? top->Previous()->size - kRangeHeaderSize : 0;
}

void paHeapManager::SetSegmentFree(uint32_t index, bool free) {
  const uint32_t bit = 1u << (31 - index % 32);
  if (free) {
    m_bitMap[index / 32] |= bit;
  } else {
    m_bitMap[index / 32] &= ~bit;
  }
}

void* paHeapManager::TakeSegment(paHeap* heap) {
  std::lock_guard guard(m_lock);
  return TakeSegmentLocked(heap);
}

void* paHeapManager::TakeSegmentLocked(paHeap* heap) {
  void* segment = TakeSegmentFromBitMap();
  if (!segment) segment = TakeSegmentFromTop();
  if (!segment) return nullptr;
  // A segment given back was left poisoned, and one carved from the top may
  // hold what freed large blocks left poisoned.
  paUnpoisonBytes(segment, kSegmentSize);
  m_segmentBytes.Add(kSegmentSize);
  m_usedBytes.Add(kSegmentSize);
  heap->m_segmentCache.SegmentBytes().Add(kSegmentSize);
  return segment;
}

void* paHeapManager::TakeSegmentFromBitMap() {
  if (m_freeSegmentCount == 0) return nullptr;
  for (uint32_t word = 0; word < m_bitMapWordCount; ++word) {
    if (!m_bitMap[word]) continue;
    // The highest set bit: the free segment nearest the region end.
    const uint32_t index = word * 32 + static_cast<uint32_t>(std::countl_zero(m_bitMap[word]));
    const uintptr_t segment = m_regionEnd - (static_cast<uintptr_t>(index) + 1) * kSegmentSize;
    if (segment < m_firstSegmentBoundary) return nullptr;
    SetSegmentFree(index, false);
    --m_freeSegmentCount;
    return reinterpret_cast<void*>(segment);
  }
  return nullptr;
}

void* paHeapManager::TakeSegmentFromTop() {
  paRangeHeader* top = AsHeader(GetTopSentinelAddress());
  if (!top->IsPreviousFree()) return nullptr;
  auto* below = static_cast<paFreeRange*>(top->Previous());
  if (below->size < kMinTopRangeForSegment) return nullptr;

  m_large.Tree().Remove(below);
  below->size -= kSegmentSize;
  m_large.Tree().Insert(below);

  paRangeHeader* sentinel = below->Next();
  paUnpoisonBytes(sentinel, kRangeHeaderSize);
  sentinel->size = kRangeHeaderSize;
  sentinel->link = kPreviousFreeBit | below->size;
  sentinel->third = top->third - kSegmentSize;
  sentinel->sentinel = kSentinelMark;
  sentinel->magic = 0;
  m_topSentinel.store(reinterpret_cast<uintptr_t>(sentinel), std::memory_order_relaxed);
  return reinterpret_cast<char*>(sentinel) + kRangeHeaderSize;
}

void paHeapManager::ReturnSegment(paHeap* heap, void* segmentAddress) {
  std::lock_guard guard(m_lock);
  const auto segment = reinterpret_cast<uintptr_t>(segmentAddress);
  m_segmentBytes.Subtract(kSegmentSize);
  m_usedBytes.Subtract(kSegmentSize);
  heap->m_segmentCache.SegmentBytes().Subtract(kSegmentSize);
  SetSegmentFree(SegmentIndex(segment), true);
  ++m_freeSegmentCount;

  if (segment != GetTopSentinelAddress() + kRangeHeaderSize) return;
  // The segment touches the free space: it and every free segment above it
  // rejoin the range below the sentinel.
  uint64_t walked = 0;
  for (uintptr_t next = segment; next < m_regionEnd; next += kSegmentSize) {
    const uint32_t index = SegmentIndex(next);
    if (!IsSegmentFree(index)) break;
    SetSegmentFree(index, false);
    --m_freeSegmentCount;
    walked += kSegmentSize;
  }
  MoveTopSentinelUp(walked);
}

void paHeapManager::MoveTopSentinelUp(uint64_t bytes) {
  paRangeHeader* top = AsHeader(GetTopSentinelAddress());
  const uint64_t areaFreeBytes = top->third + bytes;
  uint64_t freeBelow;
  if (top->IsPreviousFree()) {
    auto* below = static_cast<paFreeRange*>(top->Previous());
    m_large.Tree().Remove(below);
    below->size += bytes;
    m_large.Tree().Insert(below);
    freeBelow = below->size;
  } else {
    // The old sentinel's header becomes the free range.
    auto* range = static_cast<paFreeRange*>(top);
    range->size = bytes;
    range->link = kRangeFreeBit | top->PreviousSize();
    range->third = 0;
    range->sentinel = 0;
    range->magic = 0;
    m_large.Tree().Insert(range);
    freeBelow = bytes;
  }
  // The new sentinel lies in the last bytes of a segment given back.
  paRangeHeader* sentinel = AsHeader(GetTopSentinelAddress() + bytes);
  paUnpoisonBytes(sentinel, kRangeHeaderSize);
  sentinel->size = kRangeHeaderSize;
  sentinel->link = kPreviousFreeBit | freeBelow;
  sentinel->third = areaFreeBytes;
  sentinel->sentinel = kSentinelMark;
  sentinel->magic = 0;
  m_topSentinel.store(reinterpret_cast<uintptr_t>(sentinel), std::memory_order_relaxed);
}

void paHeapManager::ReserveSegments(paHeap* heap, uint64_t count) {
  std::lock_guard guard(m_lock);
  for (uint64_t i = 0; i < count; ++i) {
    void* segment = TakeSegmentLocked(heap);
    if (!segment) return;
    heap->m_segmentCache.PushReserve(static_cast<paSegmentHeader*>(segment));
  }
}

paRangeHeader* paHeapManager::AllocLarge(paHeap* heap, uint64_t bytes) {
  std::lock_guard guard(m_lock);
  paFreeRange* range = m_large.Tree().FindAtLeast(bytes);
  // Keep the range below the sentinel for segments while another range fits.
  if (range && reinterpret_cast<uintptr_t>(range->Next()) == GetTopSentinelAddress()) {
    if (paFreeRange* larger = m_large.Tree().FindLarger(range->size)) range = larger;
  }
  if (!range) return nullptr;
  m_large.Tree().Remove(range);
  m_large.Split(range, bytes);
  m_largeBytes.Add(range->size);
  m_usedBytes.Add(range->size);
  heap->m_largeBytes.Add(range->size);
  return range;
}

void paHeapManager::FreeLarge(paHeap* heap, paRangeHeader* range) {
  std::lock_guard guard(m_lock);
  m_largeBytes.Subtract(range->size);
  m_usedBytes.Subtract(range->size);
  heap->m_largeBytes.Subtract(range->size);
  m_large.Free(range);
}
