#include "engine/core/malloc/size_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Free ranges without memory behind them: the tree only reads headers and
// nodes, so an array of records stands in for ranges spread over an area.
class SizeTreeTest : public ::testing::Test {
 protected:
  paFreeRange* MakeRange(uint64_t size) {
    paFreeRange* range = &m_ranges[m_used++];
    range->size = size;
    range->link = kRangeFreeBit;
    return range;
  }

  std::vector<paFreeRange> m_ranges = std::vector<paFreeRange>(4096);
  size_t m_used = 0;
  paSizeTree m_tree;
};

TEST_F(SizeTreeTest, BestFitPrefersTheOldestOfTheSmallestSize) {
  paFreeRange* older = MakeRange(256);
  paFreeRange* big = MakeRange(1024);
  paFreeRange* newer = MakeRange(256);
  m_tree.Insert(older);
  m_tree.Insert(big);
  m_tree.Insert(newer);
  EXPECT_EQ(m_tree.Validate(), 3);

  EXPECT_EQ(m_tree.FindAtLeast(200), older);
  EXPECT_EQ(m_tree.FindAtLeast(256), older);
  EXPECT_EQ(m_tree.FindAtLeast(257), big);
  EXPECT_EQ(m_tree.FindAtLeast(1025), nullptr);
  EXPECT_EQ(m_tree.FindLarger(256), big);

  // The newer range of the same size inherits the node.
  m_tree.Remove(older);
  EXPECT_EQ(m_tree.Validate(), 2);
  EXPECT_EQ(m_tree.FindAtLeast(256), newer);
}

TEST_F(SizeTreeTest, RandomInsertsAndRemovesKeepEveryRuleAndMatchAReference) {
  std::mt19937 random(1234);
  std::multimap<uint64_t, paFreeRange*> reference;  // size -> ranges, oldest first
  std::vector<paFreeRange*> live;

  for (int step = 0; step < 3000; ++step) {
    const bool insert = live.empty() || (m_used < m_ranges.size() && random() % 3 != 0);
    if (insert) {
      paFreeRange* range = MakeRange(16 * (1 + random() % 64));  // many equal sizes: rings
      m_tree.Insert(range);
      reference.emplace(range->size, range);
      live.push_back(range);
    } else {
      const size_t index = random() % live.size();
      paFreeRange* range = live[index];
      live[index] = live.back();
      live.pop_back();
      m_tree.Remove(range);
      auto [first, last] = reference.equal_range(range->size);
      for (auto it = first; it != last; ++it) {
        if (it->second == range) {
          reference.erase(it);
          break;
        }
      }
    }
    ASSERT_EQ(m_tree.Validate(), static_cast<int64_t>(reference.size())) << "step " << step;
    const uint64_t wanted = 16 * (random() % 70);
    auto expected = reference.lower_bound(wanted);
    paFreeRange* found = m_tree.FindAtLeast(wanted);
    if (expected == reference.end()) {
      ASSERT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(found->size, expected->first);
      ASSERT_EQ(found, expected->second) << "the oldest range of the size is chosen";
    }
  }
}

}  // namespace
