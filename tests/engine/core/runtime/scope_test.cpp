#include "engine/core/runtime/scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"

namespace {

uintptr_t Address(const void* block) { return reinterpret_cast<uintptr_t>(block); }

size_t ViewSize(const paScopeView* view) { return static_cast<size_t>(view->end - view->start); }

// Blocks of 96 KiB and more come straight from the region and are counted
// per heap, so they show whether chunks went back.
uint64_t GlobalLargeBytes() { return paHeapManager::Get().GetGlobalHeap()->LargeBytes().Value(); }

}  // namespace

TEST(Scope, SetsUpOverTheOwnersBufferAndGivesItBack) {
  struct Owner {
    alignas(16) uint8_t buffer[256];
    paScopeView view;
  } owner;
  {
    paScope scope(&owner.view, 256, "job", 7);
    EXPECT_STREQ(scope.GetName(), "job");
    EXPECT_EQ(scope.GetFlags(), 7);
    EXPECT_EQ(scope.GetGrowthSize(), 256);
    EXPECT_EQ(owner.view.start, owner.buffer);
    EXPECT_EQ(owner.view.end, reinterpret_cast<uint8_t*>(&owner.view));
    EXPECT_EQ(owner.view.owner, &scope);

    EXPECT_EQ(scope.AllocBytes(10), owner.buffer);
    // Ending with a chunk current still gives the buffer back.
    scope.AllocBytes(1000);
    ASSERT_NE(scope.GetCurrentView(), &owner.view);
  }
  EXPECT_EQ(owner.view.cursor, owner.buffer);
  EXPECT_EQ(owner.view.owner, nullptr);
  EXPECT_GE(owner.view.highWater, owner.buffer + 10);
}

TEST(Scope, FillsItsBufferBeforeTheHeapThenDoublesEachChunk) {
  paLocalScope<4096> scope;
  EXPECT_STREQ(scope->GetName(), "local");
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(scope->AllocBytes(1), scope.GetBuffer() + i);
  EXPECT_EQ(scope->GetCurrentView(), scope->GetInitialView());
  EXPECT_EQ(scope->GetNewestChunk(), nullptr);

  void* const first = scope->AllocBytes(1);
  const paScopeChunk* chunk = scope->GetNewestChunk();
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(scope->GetCurrentView(), &chunk->view);
  EXPECT_EQ(first, chunk->block);
  EXPECT_EQ(ViewSize(&chunk->view), 4096u);
  EXPECT_EQ(scope->GetGrowthSize(), 8192);

  // The rest of that chunk, then one more byte: the next chunk is 8192.
  scope->AllocBytes(4095);
  EXPECT_EQ(scope->GetNewestChunk(), chunk);
  scope->AllocBytes(1);
  ASSERT_NE(scope->GetNewestChunk(), chunk);
  EXPECT_EQ(scope->GetNewestChunk()->next, chunk);
  EXPECT_EQ(ViewSize(&scope->GetNewestChunk()->view), 8192u);
  EXPECT_EQ(scope->GetGrowthSize(), 16384);
}

TEST(Scope, RequestLargerThanTheGrowthGetsRequestPlusAlignment) {
  struct Case {
    const char* form;
    size_t alignment;  // what Alloc is given; 0 for AllocBytes
    size_t expectedChunk;
  };
  const Case cases[] = {
      {"AllocBytes", 0, 10001},
      {"Alloc default", 0, 10016},
      {"Alloc 64", 64, 10064},
      {"Alloc 4096", 4096, 14096},
  };
  for (const Case& c : cases) {
    paLocalScope<512> scope;
    scope->AllocBytes(1);
    const bool bytes = strcmp(c.form, "AllocBytes") == 0;
    void* const block = bytes ? scope->AllocBytes(10000) : scope->Alloc(10000, c.alignment);
    const paScopeChunk* chunk = scope->GetNewestChunk();
    ASSERT_NE(chunk, nullptr) << c.form;
    EXPECT_EQ(ViewSize(&chunk->view), c.expectedChunk) << c.form;
    EXPECT_EQ(scope->GetGrowthSize(), static_cast<int32_t>(512 + c.expectedChunk)) << c.form;
    const size_t alignment = bytes ? 1 : (c.alignment ? c.alignment : 16);
    EXPECT_EQ(Address(block) % alignment, 0u) << c.form;
    EXPECT_LE(Address(block) + 10000, Address(chunk->view.end)) << c.form;
  }
}

TEST(Scope, ResultsAreAlignedAndDoNotOverlap) {
  paLocalScope<256> scope;
  const paScopeView* previousView = nullptr;
  uintptr_t previousEnd = 0;
  auto expectFresh = [&](void* block, size_t length, size_t alignment) {
    EXPECT_EQ(Address(block) % alignment, 0u) << length << " aligned to " << alignment;
    const paScopeView* view = scope->GetCurrentView();
    EXPECT_LE(Address(block) + length, Address(view->end));
    // Within one view results rise; a new chunk may lie anywhere.
    if (view == previousView) {
      EXPECT_GE(Address(block), previousEnd);
    }
    previousView = view;
    previousEnd = Address(block) + length;
  };
  for (size_t alignment = 1; alignment <= 256; alignment *= 2) {
    expectFresh(scope->AllocBytes(1), 1, 1);
    expectFresh(scope->Alloc(24, alignment), 24, alignment);
  }
  expectFresh(scope->AllocBytes(3), 3, 1);
  expectFresh(scope->Alloc(5), 5, 16);
  expectFresh(scope->Alloc16(), 16, 8);
  expectFresh(scope->AllocBytes(1), 1, 1);
  expectFresh(scope->AllocRenderTargetSet(), paScope::kRenderTargetSetBytes, 8);
  memset(scope->AllocRenderTargetSet(), 0xAB, paScope::kRenderTargetSetBytes);
}

TEST(Scope, CleanupsRunNewestFirstOnResetAndAtTheEnd) {
  std::vector<int> ran;
  auto record = [](void* value) {
    auto* entry = static_cast<std::pair<std::vector<int>*, int>*>(value);
    entry->first->push_back(entry->second);
  };
  std::pair<std::vector<int>*, int> entries[5] = {{&ran, 1}, {&ran, 2}, {&ran, 3}, {&ran, 4}, {&ran, 5}};
  {
    paLocalScope<64> scope;
    scope->AddCleanup(&entries[0], record);
    scope->AddCleanup(&entries[1], record);
    // A full buffer makes the third node take a chunk; it must still run.
    scope->AllocBytes(64);
    scope->AddCleanup(&entries[2], record);
    ASSERT_NE(scope->GetNewestChunk(), nullptr);
    scope->Reset();
    EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));

    ran.clear();
    scope->Reset();
    EXPECT_TRUE(ran.empty());
    scope->AddCleanup(&entries[3], record);
    scope->AddCleanup(&entries[4], record);
  }
  EXPECT_EQ(ran, (std::vector<int>{5, 4}));
}

TEST(Scope, ResetRewindsToTheBufferStart) {
  paLocalScope<512> scope;
  void* const first = scope->Alloc(32);
  EXPECT_EQ(first, scope.GetBuffer());
  scope->Alloc(400);
  scope->Alloc(4000);
  scope->Alloc(9000);
  const uint8_t* const highWater = scope->GetInitialView()->highWater;

  scope->Reset();
  EXPECT_EQ(scope->GetCurrentView(), scope->GetInitialView());
  EXPECT_EQ(scope->GetNewestChunk(), nullptr);
  EXPECT_EQ(scope->GetGrowthSize(), 512);
  EXPECT_EQ(scope->GetInitialView()->highWater, highWater);
  EXPECT_EQ(scope->Alloc(32), first);
}

TEST(Scope, AllocBytesOfZeroIsNullAndChangesNothing) {
  paLocalScope<64> scope;
  for (int filled : {0, 64}) {
    if (filled) scope->AllocBytes(64);
    const paScopeView before = *scope->GetCurrentView();
    EXPECT_EQ(scope->AllocBytes(0), nullptr);
    const paScopeView* after = scope->GetCurrentView();
    EXPECT_EQ(after, scope->GetInitialView());
    EXPECT_EQ(after->cursor, before.cursor);
    EXPECT_EQ(after->highWater, before.highWater);
    EXPECT_EQ(scope->GetNewestChunk(), nullptr);
  }
}

TEST(Scope, ChunksGoBackToTheGlobalHeap) {
  const uint64_t baseline = GlobalLargeBytes();
  {
    paLocalScope<512> scope;
    scope->Alloc(200000);
    scope->Alloc(300000);
    EXPECT_GE(GlobalLargeBytes(), baseline + 500000);
    scope->Reset();
    EXPECT_EQ(GlobalLargeBytes(), baseline);
    scope->Alloc(200000);
    EXPECT_GE(GlobalLargeBytes(), baseline + 200000);
  }
  EXPECT_EQ(GlobalLargeBytes(), baseline);
}

// With fewer bytes left than the alignment step, an aligned request must take
// a chunk rather than the unaligned cursor, whatever the buffer's address.
TEST(Scope, AnAlignmentPastTheEndTakesAChunkEvenWhenTheLengthWouldFit) {
  alignas(256) uint8_t storage[256 + sizeof(paScopeView)];
  // A 64-byte buffer that starts 8 bytes past a 128-byte boundary.
  auto* view = reinterpret_cast<paScopeView*>(storage + 8 + 64);
  paScope scope(view, 64, paScope::kLocalName);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(view->start) % 128, 8u);
  void* block = scope.Alloc(24, 128);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
  EXPECT_NE(scope.GetNewestChunk(), nullptr) << "no aligned room in the buffer";
}
