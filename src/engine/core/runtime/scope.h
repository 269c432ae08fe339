#pragma once

#include <cstddef>
#include <cstdint>

// The stretch of a buffer or chunk that a scope bumps through.
struct paScopeView {
  uint8_t* start;
  uint8_t* end;
  uint8_t* cursor;
  // The largest cursor reached; it never falls, so it tells how much of the
  // buffer a piece of work really needed.
  uint8_t* highWater;
  void* owner;
};

using paScopeCleanupFunction = void (*)(void* userValue);

// Registered clean-ups live in the scope's own memory, newest first.
struct paScopeCleanupNode {
  void* userValue;
  paScopeCleanupFunction callback;
  paScopeCleanupNode* next;
};

// Memory taken from the "Global" heap once the owner's buffer is full.
struct paScopeChunk {
  paScopeChunk* next;
  void* block;
  paScopeView view;
};

// A bump arena for memory that lives as long as one piece of work. Blocks are
// never freed one by one: at the end, the registered clean-ups run (newest
// first) and the chunks go back to the heap. The scope starts over a buffer
// its owner provides and grows by chunks, each at least as large as all the
// memory the scope had before it, so a scope that outgrows its buffer makes
// few heap calls.
class paScope {
 public:
  static constexpr const char* kLocalName = "local";
  static constexpr size_t kRenderTargetSetBytes = 80;

  // Set-up in place: the owner's buffer is the `bufferBytes` bytes just
  // before `view`, so the view's end is the view's own address.
  paScope(paScopeView* view, int32_t bufferBytes, const char* name, int32_t flags = 0);
  // Runs the clean-ups, gives the initial view back as it was found and frees
  // the chunks.
  ~paScope();
  paScope(const paScope&) = delete;
  paScope& operator=(const paScope&) = delete;

  // `alignment` is a power of two; 0 means 16.
  void* Alloc(size_t length, size_t alignment = 0);
  // Unaligned; null for a length of 0, which leaves the scope unchanged.
  void* AllocBytes(size_t length);
  void* Alloc16() { return Bump(16, 8); }
  // The render subsystem's render-target set record.
  void* AllocRenderTargetSet() { return Bump(kRenderTargetSetBytes, 8); }

  // `callback` runs with `userValue` when the scope is reset or ends.
  void AddCleanup(void* userValue, paScopeCleanupFunction callback);
  // A chunk of max(size, growth size) bytes, which becomes current.
  void AddChunk(size_t size);
  // Runs the clean-ups, frees the chunks and rewinds to the start of the
  // initial view.
  void Reset();

  const char* GetName() const { return m_name; }
  int32_t GetFlags() const { return m_flags; }
  int32_t GetGrowthSize() const { return m_growthSize; }
  const paScopeView* GetInitialView() const { return m_initialView; }
  const paScopeView* GetCurrentView() const { return m_currentView; }
  const paScopeChunk* GetNewestChunk() const { return m_chunks; }

 private:
  // Takes `length` bytes at the cursor rounded up to `alignment`, adding a
  // chunk of `length + alignment` bytes when the current view lacks room.
  void* Bump(size_t length, size_t alignment);
  void RunCleanups();
  void FreeChunks();

  void* m_ownerToken;
  paScopeView* m_initialView;
  paScopeView* m_currentView;
  void* m_savedOwner;
  uint8_t* m_savedCursor;
  paScopeCleanupNode* m_cleanups = nullptr;
  const char* m_name;
  paScopeChunk* m_chunks = nullptr;
  int32_t m_growthSize;
  int32_t m_flags;
};

// A scope named "local" over a buffer of BYTES bytes held with it, for a
// function that wants scratch memory on its own stack:
//   paLocalScope<4096> scope;
//   float* values = static_cast<float*>(scope->Alloc(count * sizeof(float)));
template <int32_t BYTES>
class paLocalScope {
  // A whole number of view alignments keeps the view straight after the
  // buffer, with no padding between them.
  static_assert(BYTES > 0 && BYTES % alignof(paScopeView) == 0, "the view must follow the buffer directly");

 public:
  explicit paLocalScope(int32_t flags = 0) : m_scope(&m_view, BYTES, paScope::kLocalName, flags) {}
  paLocalScope(const paLocalScope&) = delete;
  paLocalScope& operator=(const paLocalScope&) = delete;

  paScope& Get() { return m_scope; }
  paScope* operator->() { return &m_scope; }
  uint8_t* GetBuffer() { return m_buffer; }

 private:
  alignas(16) uint8_t m_buffer[BYTES];
  paScopeView m_view;
  paScope m_scope;
};
