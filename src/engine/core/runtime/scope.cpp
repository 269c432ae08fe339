#include "engine/core/runtime/scope.h"

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

namespace {

// Moves a view's cursor, raising the high-water mark when the cursor passes it.
void MoveCursor(paScopeView& view, uint8_t* cursor) {
  view.cursor = cursor;
  if (cursor > view.highWater) view.highWater = cursor;
}

}  // namespace

paScope::paScope(paScopeView* view, int32_t bufferBytes, const char* name, int32_t flags)
    : m_ownerToken(this),
      m_initialView(view),
      m_currentView(view),
      m_savedOwner(nullptr),
      m_name(name),
      m_growthSize(bufferBytes),
      m_flags(flags) {
  uint8_t* const start = reinterpret_cast<uint8_t*>(view) - bufferBytes;
  view->start = start;
  view->end = reinterpret_cast<uint8_t*>(view);
  view->cursor = start;
  view->highWater = start;
  view->owner = this;
  m_savedCursor = start;
}

paScope::~paScope() {
  RunCleanups();
  if (m_currentView->owner == m_ownerToken) {
    m_initialView->cursor = m_savedCursor;
    m_initialView->owner = m_savedOwner;
  }
  FreeChunks();
}

void* paScope::Alloc(size_t length, size_t alignment) { return Bump(length, alignment ? alignment : 16); }

void* paScope::AllocBytes(size_t length) { return length ? Bump(length, 1) : nullptr; }

void* paScope::Bump(size_t length, size_t alignment) {
  for (;;) {
    paScopeView& view = *m_currentView;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(view.cursor) + alignment - 1) & ~(alignment - 1);
    // An aligned start past the end means no room here, even when the
    // unaligned cursor would still fit the length: that block would not be
    // aligned.
    const bool alignedFits = aligned <= reinterpret_cast<uintptr_t>(view.end);
    if (alignedFits) MoveCursor(view, reinterpret_cast<uint8_t*>(aligned));
    // Compared as the room left, so that a huge length cannot wrap.
    if (alignedFits && length <= static_cast<size_t>(view.end - view.cursor)) {
      uint8_t* const block = view.cursor;
      MoveCursor(view, block + length);
      return block;
    }
    // A fresh chunk starts 16-aligned; `alignment` spare bytes cover any
    // larger alignment.
    AddChunk(length + alignment);
  }
}

void paScope::AddCleanup(void* userValue, paScopeCleanupFunction callback) {
  auto* node = static_cast<paScopeCleanupNode*>(Bump(sizeof(paScopeCleanupNode), 8));
  node->userValue = userValue;
  node->callback = callback;
  node->next = m_cleanups;
  m_cleanups = node;
}

void paScope::AddChunk(size_t size) {
  const size_t growth = static_cast<size_t>(m_growthSize);
  const size_t bytes = size > growth ? size : growth;
  void* const block = paAlloc(bytes);
  auto* const chunk = static_cast<paScopeChunk*>(paAlloc(sizeof(paScopeChunk)));
  // The heaps answer null only when an installed out-of-memory handler
  // returns; a scope has no way on without the memory.
  if (!block || !chunk) paFatalStop();

  // All chunks are held at once and the region is below 2 GiB, so the heap
  // stops the program long before the growth size could pass 32 bits.
  m_growthSize += static_cast<int32_t>(bytes);

  uint8_t* const start = static_cast<uint8_t*>(block);
  chunk->next = m_chunks;
  chunk->block = block;
  chunk->view = {start, start + bytes, start, start, this};
  m_chunks = chunk;
  m_currentView = &chunk->view;
}

void paScope::Reset() {
  RunCleanups();
  m_initialView->cursor = m_savedCursor;
  m_currentView = m_initialView;
  m_growthSize = static_cast<int32_t>(m_initialView->end - m_initialView->start);
  FreeChunks();
}

void paScope::RunCleanups() {
  // Unlinked before each call, so a callback that registers another
  // clean-up has it run too and the list always ends empty.
  while (paScopeCleanupNode* node = m_cleanups) {
    m_cleanups = node->next;
    node->callback(node->userValue);
  }
}

void paScope::FreeChunks() {
  while (paScopeChunk* chunk = m_chunks) {
    m_chunks = chunk->next;
    paHeap::Free(chunk->block);
    paHeap::Free(chunk);
  }
}
