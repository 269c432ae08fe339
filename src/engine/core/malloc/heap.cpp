#include "engine/core/malloc/heap.h"

#include <cstring>
#include <mutex>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap_manager.h"

namespace {

// The small-block sizes, smallest first. Each class's alignment is the
// largest power of two dividing its size, at most 128.
constexpr int32_t kSizeClassSizes[kSizeClassCount] = {
    8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,  64,
    72,  80,  84,  88,  92,  96,  104, 108, 112, 120, 128, 132, 136, 144, 160,
    168, 184, 192, 240, 256, 264, 268, 280, 304, 336, 384, 400, 460, 472, 480};

int32_t AlignmentOfSize(int32_t size) {
  const int32_t alignment = size & -size;
  return alignment > static_cast<int32_t>(kMaxSmallAlignment) ? kMaxSmallAlignment : alignment;
}

// Copies at most kMaxHeapNameBytes of `name`, never cutting a UTF-8 character.
void CopyHeapName(char* destination, const char* name) {
  size_t length = name ? strnlen(name, kMaxHeapNameBytes + 1) : 0;
  if (length > kMaxHeapNameBytes) {
    length = kMaxHeapNameBytes;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  if (length) memcpy(destination, name, length);
  destination[length] = '\0';
}

// The header of a headed block, from the mark in the 4 bytes before it.
paRangeHeader* HeaderOfBlock(const void* block) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  uint32_t magic;
  memcpy(&magic, bytes - 4, sizeof(magic));
  if (magic == kBlockMagic) return reinterpret_cast<paRangeHeader*>(const_cast<unsigned char*>(bytes) - kRangeHeaderSize);
  if (magic == kOffsetMagic) {
    paRangeHeader* header;
    memcpy(&header, bytes - 16, sizeof(header));
    return header;
  }
  // Not a block of the engine heaps: freeing it would corrupt them.
  paFatalStop();
}

bool IsLargeBlock(const void* block) {
  return reinterpret_cast<uintptr_t>(block) <= paHeapManager::Get().GetTopSentinelAddress();
}

paPageHeader* PageOfBlock(paSegmentHeader* segment, const void* block) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(segment) - kSegmentHeaderSize;
  return reinterpret_cast<paPageHeader*>(reinterpret_cast<char*>(segment) + kSegmentHeaderSize +
                                         offset / kPageSize * kPageSize);
}

}  // namespace

paHeap::paHeap(const char* name, uint32_t flags) : m_flags(flags) {
  m_creationFlags[0] = flags & 1;
  m_creationFlags[1] = (flags >> 1) & 1;
  CopyHeapName(m_name, name);
  m_segmentCache.Initialise(this, m_name);
  for (int32_t size : kSizeClassSizes) AddSizeClass(size);
}

paHeap::~paHeap() { m_medium.Tree().Clear(); }

const char* paHeap::GetName() const { return m_name; }
uint64_t paHeap::GetTrackedBytes() const { return m_trackedBytes.Value(); }
uint64_t paHeap::GetTrackedPeak() const { return m_trackedBytes.Peak(); }

uint64_t paHeap::ResetTracked() {
  m_trackedBytes.Reset();
  return 0;
}

uint64_t paHeap::GetHeldBytes() const { return GetSegmentBytes() + m_largeBytes.Value(); }
uint64_t paHeap::GetPeakHeldBytes() const { return GetPeakSegmentBytes() + m_largeBytes.Peak(); }

void paHeap::ResetPeaks() {
  m_segmentCache.SegmentBytes().ResetPeak();
  m_largeBytes.ResetPeak();
}

uint64_t paHeap::GetSegmentBytes() const { return m_segmentCache.SegmentBytes().Value(); }
uint64_t paHeap::GetPeakSegmentBytes() const { return m_segmentCache.SegmentBytes().Peak(); }

void paHeap::Reserve(uint64_t bytes) {
  paHeapManager::Get().ReserveSegments(this, (bytes + kSegmentSize - 1) / kSegmentSize);
  m_reserveMade = true;
}

void paHeap::Sync() {
  m_medium.Lock().lock();
  m_medium.Lock().unlock();
}

void paHeap::AddSizeClass(int32_t size) {
  if (size < 8) size = 8;
  int step = size / 4 - 1;
  if (step >= static_cast<int>(kClassLookupSize) || m_sizeClassCount == static_cast<int32_t>(kSizeClassCapacity)) return;
  if (m_classLookup[step] && m_classLookup[step]->GetBlockSize() == size) return;

  paSizeClass* sizeClass = &m_sizeClasses[m_sizeClassCount++];
  sizeClass->Initialise(this, size, AlignmentOfSize(size));
  for (; step >= 0; --step) {
    if (m_classLookup[step] && m_classLookup[step]->GetBlockSize() < size) break;
    m_classLookup[step] = sizeClass;
  }
}

void paHeap::ReleaseReserve() {
  while (paSegmentHeader* segment = m_segmentCache.PopReserve()) {
    paHeapManager::Get().ReturnSegment(this, segment);
  }
}

void* paHeap::Alloc(size_t size, size_t alignment) {
  const size_t bytes = size < 4 ? 4 : size;
  const size_t requested = alignment ? alignment : 16;
  const size_t classAlignment = requested < 4 ? 4 : requested;
  // Alignments are powers of two, so masks stand in for the divisions.
  const size_t alignmentMask = classAlignment - 1;
  if (bytes <= kMaxSmallSize && classAlignment <= kMaxSmallAlignment) {
    // The smallest class at least this size whose alignment suffices.
    for (size_t rounded = (bytes + alignmentMask) & ~alignmentMask; rounded <= kMaxSmallSize;
         rounded += classAlignment) {
      paSizeClass* sizeClass = m_classLookup[rounded / 4 - 1];
      if ((static_cast<size_t>(sizeClass->GetAlignment()) & alignmentMask) == 0) return AllocSmall(sizeClass, bytes);
    }
  }
  return AllocHeaded(bytes, requested);
}

void* paHeap::AllocSmall(paSizeClass* sizeClass, size_t size) {
  void* block;
  {
    std::lock_guard guard(sizeClass->Lock());
    block = sizeClass->TakeBlock();
    if (!block) {
      paPageHeader* page = m_segmentCache.TakePage();
      if (page) {
        sizeClass->StartPage(page);
        block = sizeClass->TakeBlock();
      }
    }
  }
  return block ? block : OnOutOfMemory(size);
}

void* paHeap::AllocHeaded(size_t size, size_t alignment) {
  const uint64_t blockAlignment = alignment < 16 ? 16 : alignment;
  // Sizes this large cannot be had; refusing them here also keeps the
  // arithmetic below from wrapping.
  constexpr uint64_t kLargestRequest = uint64_t{1} << 46;
  if (size > kLargestRequest || blockAlignment > kLargestRequest) return OnOutOfMemory(size);

  const uint64_t rangeBytes = RoundUp(size, 16) + kRangeHeaderSize + (blockAlignment - 16);
  paRangeHeader* range = rangeBytes < kLargeBlockThreshold ? AllocMediumRange(rangeBytes)
                                                           : paHeapManager::Get().AllocLarge(this, rangeBytes);
  if (!range) return OnOutOfMemory(size);

  char* const afterHeader = reinterpret_cast<char*>(range) + kRangeHeaderSize;
  char* const block = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(afterHeader), blockAlignment));
  range->third = reinterpret_cast<uint64_t>(this);
  range->sentinel = 0;
  if (block == afterHeader) {
    range->magic = kBlockMagic;
  } else {
    range->magic = 0;
    memcpy(block - 16, &range, sizeof(range));
    memcpy(block - 4, &kOffsetMagic, sizeof(kOffsetMagic));
  }
  return block;
}

paRangeHeader* paHeap::AllocMediumRange(uint64_t bytes) {
  std::lock_guard guard(m_medium.Lock());
  paRangeHeader* range = m_medium.Allocate(bytes);
  if (range) return range;
  paSegmentHeader* segment = m_segmentCache.AcquireSegment();
  if (!segment) return nullptr;
  m_medium.AddArea(reinterpret_cast<char*>(segment) + kMediumAreaOffset, kMediumAreaSize);
  return m_medium.Allocate(bytes);
}

// Set while paTryAllocAligned runs on this thread: a block that cannot be had
// answers null.
static thread_local bool t_tryAllocation = false;

void* paHeap::OnOutOfMemory(size_t size) {
  if (t_tryAllocation) return nullptr;
  paHeapManager& manager = paHeapManager::Get();
  paOutOfMemoryHandler* handler = manager.GetOutOfMemoryHandler();
  if (!handler) manager.StopOutOfMemory();
  handler->OnOutOfMemory(this, size);
  return nullptr;
}

paHeap* paHeap::Free(void* block) {
  if (IsLargeBlock(block)) {
    paRangeHeader* range = HeaderOfBlock(block);
    auto* heap = reinterpret_cast<paHeap*>(range->third);
    paHeapManager::Get().FreeLarge(heap, range);
    return heap;
  }
  paSegmentHeader* segment = SegmentOf(block);
  if (segment->kind != kPageSegmentKind) {
    paRangeHeader* range = HeaderOfBlock(block);
    auto* heap = reinterpret_cast<paHeap*>(range->third);
    heap->FreeMedium(range);
    return heap;
  }
  paPageHeader* page = PageOfBlock(segment, block);
  paSizeClass* sizeClass = page->sizeClass;
  paHeap* heap = sizeClass->GetHeap();
  bool pageEmptied;
  {
    std::lock_guard guard(sizeClass->Lock());
    pageEmptied = sizeClass->ReturnBlock(page, block);
  }
  if (pageEmptied) heap->m_segmentCache.ReturnPage(page);
  return heap;
}

void paHeap::FreeMedium(paRangeHeader* range) {
  paRangeHeader* wholeArea;
  {
    std::lock_guard guard(m_medium.Lock());
    wholeArea = m_medium.Free(range);
  }
  if (wholeArea) m_segmentCache.ReleaseSegment(SegmentOf(wholeArea));
}

size_t paHeap::GetBlockSize(const void* block) {
  if (!IsLargeBlock(block)) {
    paSegmentHeader* segment = SegmentOf(block);
    if (segment->kind == kPageSegmentKind) {
      return static_cast<size_t>(PageOfBlock(segment, block)->sizeClass->GetBlockSize());
    }
  }
  const paRangeHeader* range = HeaderOfBlock(block);
  return static_cast<size_t>(reinterpret_cast<const char*>(range) + range->size - static_cast<const char*>(block));
}

void* paAlloc(size_t size) { return paHeapManager::Get().GetGlobalHeap()->Alloc(size, 0); }

void* paAllocAligned(size_t size, size_t alignment) {
  return paHeapManager::Get().GetGlobalHeap()->Alloc(size, alignment);
}

void* paTryAllocAligned(size_t size, size_t alignment) {
  // An alignment that is not a power of two has no block at all.
  if ((alignment & (alignment - 1)) != 0) return nullptr;
  t_tryAllocation = true;
  void* block = paHeapManager::Get().GetGlobalHeap()->Alloc(size, alignment);
  t_tryAllocation = false;
  return block;
}
