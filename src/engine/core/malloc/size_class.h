#pragma once

#include <cstdint>

#include "engine/core/malloc/heap_layout.h"
#include "engine/core/malloc/spin_lock.h"

// One block size of a heap's small blocks. Blocks come first from the bump
// page (handed out in address order), then from the free lists of the pages
// listed here; pages whose blocks are all free go back to their segment.
class alignas(64) paSizeClass {
 public:
  void Initialise(paHeap* heap, int32_t blockSize, int32_t alignment);

  paHeap* GetHeap() const { return m_heap; }
  int32_t GetBlockSize() const { return m_blockSize; }
  int32_t GetAlignment() const { return m_alignment; }
  paSpinLock& Lock() { return m_lock; }

  // With the lock held: a block, or null when the class has no free block.
  [[nodiscard]] void* TakeBlock();

  // With the lock held: makes a fresh page the bump page, all blocks unused.
  void StartPage(paPageHeader* page);

  // With the lock held: gives a block back to its page. Returns true when the
  // page has become entirely free and has left the class; the caller then
  // hands it back to the segment cache (after releasing the lock).
  bool ReturnBlock(paPageHeader* page, void* block);

  // For tests and statistics.
  const paPageHeader* GetBumpPage() const { return m_bumpPage; }
  const paPageHeader* GetFirstListedPage() const { return m_pages; }

 private:
  void PushPage(paPageHeader* page);
  void RemovePage(paPageHeader* page);
  bool IsListed(const paPageHeader* page) const { return page->previous || m_pages == page; }

  paHeap* m_heap = nullptr;
  paSpinLock m_lock;
  paPageHeader* m_bumpPage = nullptr;
  char* m_bumpPointer = nullptr;
  int32_t m_bumpLeft = 0;
  paPageHeader* m_pages = nullptr;
  int32_t m_blockSize = 0;
  int32_t m_alignment = 0;
};
