#include "engine/core/malloc/size_class.h"

#include "engine/core/assert.h"
#include "engine/core/malloc/heap_poisoning.h"

void paSizeClass::Initialise(paHeap* heap, int32_t blockSize, int32_t alignment) {
  m_heap = heap;
  m_blockSize = blockSize;
  m_alignment = alignment;
  m_bumpPage = nullptr;
  m_bumpPointer = nullptr;
  m_bumpLeft = 0;
  m_pages = nullptr;
}

void* paSizeClass::TakeBlock() {
  if (m_bumpPage) {
    void* block = m_bumpPointer;
    paUnpoisonBytes(block, static_cast<size_t>(m_blockSize));
    m_bumpPointer += m_blockSize;
    --m_bumpPage->freeCount;
    if (--m_bumpLeft == 0) {
      paPageHeader* page = m_bumpPage;
      m_bumpPage = nullptr;
      if (page->freeCount > 0) PushPage(page);
    }
    return block;
  }
  paPageHeader* page = m_pages;
  if (!page) return nullptr;
  // A page is listed exactly while it holds a free block.
  PA_ASSERT(page->freeCount > 0 && page->freeList != nullptr);
  void* block = page->freeList;
  paUnpoisonBytes(block, static_cast<size_t>(m_blockSize));
  page->freeList = *static_cast<void**>(block);
  if (--page->freeCount == 0) RemovePage(page);
  return block;
}

void paSizeClass::StartPage(paPageHeader* page) {
  char* const pageStart = reinterpret_cast<char*>(page);
  const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(pageStart + kPageHeaderSize);
  const uintptr_t firstBlock = RoundUp(afterHeader, static_cast<uint64_t>(m_alignment));
  const uintptr_t pageEnd = reinterpret_cast<uintptr_t>(pageStart + kPageSize);

  page->sizeClass = this;
  page->blockCount = static_cast<int32_t>((pageEnd - firstBlock) / static_cast<uint32_t>(m_blockSize));
  page->freeCount = page->blockCount;
  page->freeList = nullptr;
  page->next = nullptr;
  page->previous = nullptr;
  page->reserved = 0;

  // Nothing in the page is handed out yet.
  paPoisonBytes(reinterpret_cast<void*>(firstBlock), pageEnd - firstBlock);
  m_bumpPage = page;
  m_bumpPointer = reinterpret_cast<char*>(firstBlock);
  m_bumpLeft = page->blockCount;
}

bool paSizeClass::ReturnBlock(paPageHeader* page, void* block) {
  // More blocks back than the page holds means one came back twice.
  PA_ASSERT(page->freeCount < page->blockCount);
  if (++page->freeCount == page->blockCount) {
    if (m_bumpPage == page) {
      m_bumpPage = nullptr;
      m_bumpLeft = 0;
    }
    if (IsListed(page)) RemovePage(page);
    return true;
  }
  if (page->freeCount == 1) PushPage(page);
  *static_cast<void**>(block) = page->freeList;
  page->freeList = block;
  paPoisonBytes(block, static_cast<size_t>(m_blockSize));
  return false;
}

void paSizeClass::PushPage(paPageHeader* page) {
  page->previous = nullptr;
  page->next = m_pages;
  if (m_pages) m_pages->previous = page;
  m_pages = page;
}

void paSizeClass::RemovePage(paPageHeader* page) {
  if (page->previous) {
    page->previous->next = page->next;
  } else {
    m_pages = page->next;
  }
  if (page->next) page->next->previous = page->previous;
  page->next = nullptr;
  page->previous = nullptr;
}
