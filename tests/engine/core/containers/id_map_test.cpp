#include "engine/core/containers/id_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A pool block in 16-aligned storage, with one int32 tag per record.
struct Block {
  Block(int32_t alignment, int32_t elementSize, int32_t capacity)
      : bytes(static_cast<size_t>(paIdMap::GetBlockSize(alignment, elementSize, capacity)) + 16) {
    pool()->Init(alignment, elementSize, capacity);
  }
  paIdMap* pool() {
    const uintptr_t address = (reinterpret_cast<uintptr_t>(bytes.data()) + 15) & ~uintptr_t{15};
    return reinterpret_cast<paIdMap*>(address);
  }
  void Add(uint8_t id, int32_t tag) {
    void* record = pool()->Insert(id);
    ASSERT_NE(record, nullptr) << int{id};
    memcpy(record, &tag, sizeof(tag));
  }
  int32_t TagOf(uint8_t id) {
    int32_t tag = 0;
    memcpy(&tag, pool()->Get(id), sizeof(tag));
    return tag;
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int32_t p = 0; p < pool()->GetCount(); ++p) ids.push_back(pool()->GetIdAt(p));
    return ids;
  }
  std::vector<uint8_t> bytes;
};

TEST(IdMapTest, BlockLayoutFollowsTheRecordAlignment) {
  // align(144, 16) + align(240, 16) + 10
  EXPECT_EQ(paIdMap::GetBlockSize(16, 24, 10), 394);
  // align(144, 64) = 192; align(30, 64) = 64; + 3
  EXPECT_EQ(paIdMap::GetBlockSize(64, 10, 3), 259);
  EXPECT_EQ(paIdMap::GetRecordsOffset(1), 144);
  EXPECT_FALSE(paIdMap::IsValidLayout(12, 24, 10));
  EXPECT_FALSE(paIdMap::IsValidLayout(16, 1 << 20, 1 << 12));

  Block block(16, 24, 10);
  paIdMap* pool = block.pool();
  EXPECT_EQ(pool->GetFetchSize(), 394);
  EXPECT_EQ(pool->GetCount(), 0);
  for (int id = 0; id < 128; ++id) EXPECT_EQ(pool->m_index[id], 128);
  for (int p = 0; p < 10; ++p) EXPECT_EQ(pool->GetIds()[p], 128);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pool->GetIds()) - reinterpret_cast<uint8_t*>(pool), 384);
}

// Records stay in identifier order with the index pointing at them, whatever
// the order they come and go in; records move with their identifiers.
TEST(IdMapTest, SortedInsertAndRemoveKeepTheIndex) {
  Block block(16, 24, 10);
  paIdMap* pool = block.pool();
  block.Add(9, 900);
  block.Add(3, 300);
  block.Add(5, 500);
  EXPECT_EQ(block.Ids(), (std::vector<int>{3, 5, 9}));
  EXPECT_EQ(pool->m_index[3], 0);
  EXPECT_EQ(pool->m_index[5], 1);
  EXPECT_EQ(pool->m_index[9], 2);
  EXPECT_EQ(block.TagOf(9), 900);

  ASSERT_TRUE(pool->Remove(5, 1));
  EXPECT_EQ(block.Ids(), (std::vector<int>{3, 9}));
  EXPECT_EQ(pool->m_index[5], 128);
  EXPECT_EQ(pool->m_index[9], 1);
  EXPECT_EQ(block.TagOf(9), 900);
  EXPECT_FALSE(pool->Remove(9, 0));  // not at that position
  EXPECT_NE(paIdMap::CheckBlock(pool, 394), nullptr);
}

// Inserts that would break the invariants or run past the block are refused.
TEST(IdMapTest, InsertRefusesHeldNoneAndFull) {
  Block block(4, 4, 2);
  paIdMap* pool = block.pool();
  block.Add(1, 1);
  EXPECT_EQ(pool->Insert(1), nullptr);
  EXPECT_EQ(pool->Insert(128), nullptr);
  EXPECT_EQ(pool->Insert(200), nullptr);
  block.Add(0, 0);
  EXPECT_EQ(pool->Insert(2), nullptr);
  EXPECT_EQ(block.Ids(), (std::vector<int>{0, 1}));
}

TEST(IdMapTest, MergeLetsLaterSourcesWinAndRefusesWhatCannotFit) {
  Block destination(16, 24, 4);
  destination.Add(3, 1);
  Block first(16, 24, 4);
  first.Add(3, 2);
  first.Add(7, 3);
  Block second(16, 24, 2);  // another capacity is fine
  second.Add(7, 4);
  const paIdMap* sources[] = {first.pool(), second.pool()};
  ASSERT_TRUE(destination.pool()->Merge(sources, 2));
  EXPECT_EQ(destination.Ids(), (std::vector<int>{3, 7}));
  EXPECT_EQ(destination.TagOf(3), 2);
  EXPECT_EQ(destination.TagOf(7), 4);

  Block crowd(16, 24, 4);
  for (uint8_t id : {10, 11, 12}) crowd.Add(id, id);
  const paIdMap* tooMany[] = {crowd.pool()};
  EXPECT_FALSE(destination.pool()->Merge(tooMany, 1));
  Block otherSize(16, 32, 4);
  const paIdMap* wrongSize[] = {otherSize.pool()};
  EXPECT_FALSE(destination.pool()->Merge(wrongSize, 1));
  EXPECT_EQ(destination.Ids(), (std::vector<int>{3, 7}));
}

TEST(IdMapTest, CheckBlockRefusesInconsistentBlocks) {
  Block block(16, 24, 4);
  block.Add(2, 0);
  block.Add(6, 0);
  paIdMap* pool = block.pool();
  const int32_t size = pool->GetFetchSize();
  EXPECT_NE(paIdMap::CheckBlock(pool, static_cast<uint64_t>(size)), nullptr);
  EXPECT_EQ(paIdMap::CheckBlock(pool, static_cast<uint64_t>(size - 1)), nullptr);
  EXPECT_EQ(paIdMap::CheckBlock(static_cast<const void*>(nullptr), 4096), nullptr);

  struct Corruption {
    const char* what;
    void (*apply)(paIdMap*);
  };
  const Corruption corruptions[] = {
      {"count above capacity", [](paIdMap* p) { p->m_count = 5; }},
      {"stray index entry", [](paIdMap* p) { p->m_index[9] = 0; }},
      {"descending ids", [](paIdMap* p) { std::swap(p->GetIds()[0], p->GetIds()[1]); }},
      {"odd alignment", [](paIdMap* p) { p->m_alignment = 12; }},
      {"negative size", [](paIdMap* p) { p->m_elementSize = -1; }},
  };
  for (const Corruption& corruption : corruptions) {
    Block copy(16, 24, 4);
    memcpy(copy.pool(), pool, static_cast<size_t>(size));
    corruption.apply(copy.pool());
    EXPECT_EQ(paIdMap::CheckBlock(copy.pool(), static_cast<uint64_t>(size)), nullptr) << corruption.what;
  }
}

}  // namespace
