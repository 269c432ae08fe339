#include "engine/core/containers/quick_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

int32_t CompareInts(const void* a, const void* b, void* user) {
  ++*static_cast<int32_t*>(user);
  const int32_t x = *static_cast<const int32_t*>(a);
  const int32_t y = *static_cast<const int32_t*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

class CountingSwapper final : public paQuickSortSwapper {
 public:
  void Swap(void* a, void* b, int32_t size, void*) override {
    char held[16];
    memcpy(held, a, static_cast<size_t>(size));
    memcpy(a, b, static_cast<size_t>(size));
    memcpy(b, held, static_cast<size_t>(size));
    ++m_swaps;
  }
  int32_t m_swaps = 0;
};

}  // namespace

TEST(QuickSort, SortsTheInclusiveRangeOnly) {
  std::mt19937 random(7);
  for (int32_t size : {0, 1, 2, 3, 17, 500}) {
    std::vector<int32_t> values(static_cast<size_t>(size) + 2);
    for (int32_t& v : values) v = static_cast<int32_t>(random() % 50);
    std::vector<int32_t> expected = values;
    if (size > 0) std::sort(expected.begin() + 1, expected.begin() + 1 + size);
    CountingSwapper swapper;
    int32_t comparisons = 0;
    paQuickSort(values.data(), 4, CompareInts, swapper, 1, size, &comparisons);
    EXPECT_EQ(values, expected) << size;
  }
}

TEST(QuickSort, SortedInputStaysCheap) {
  std::vector<int32_t> values(4096);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i);
  CountingSwapper swapper;
  int32_t comparisons = 0;
  paQuickSort(values.data(), 4, CompareInts, swapper, 0, 4095, &comparisons);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_LT(comparisons, 4096 * 16);  // the middle pivot keeps it n log n
}

TEST(QuickSort, PointerForm) {
  int32_t a = 3, b = 1, c = 2;
  void* pointers[] = {&a, &b, &c};
  int32_t comparisons = 0;
  paQuickSort(pointers, [](const void* x, const void* y, void* user) {
    return CompareInts(*static_cast<void* const*>(x), *static_cast<void* const*>(y), user);
  }, 0, 2, &comparisons);
  EXPECT_EQ(pointers[0], &b);
  EXPECT_EQ(pointers[1], &c);
  EXPECT_EQ(pointers[2], &a);
}
