#include "engine/core/containers/quick_sort.h"

namespace {

class PointerSwapper final : public paQuickSortSwapper {
 public:
  void Swap(void* a, void* b, int32_t, void*) override {
    void** pa = static_cast<void**>(a);
    void** pb = static_cast<void**>(b);
    void* held = *pa;
    *pa = *pb;
    *pb = held;
  }
};

}  // namespace

void paQuickSort(void* data, int32_t elementSize, paQuickSortCompare compare, paQuickSortSwapper& swapper,
                 int32_t first, int32_t last, void* user) {
  auto* bytes = static_cast<char*>(data);
  auto at = [bytes, elementSize](int32_t index) { return bytes + static_cast<int64_t>(index) * elementSize; };
  while (first < last) {
    const int32_t middle = first + (last - first) / 2;
    if (middle != last) swapper.Swap(at(middle), at(last), elementSize, user);
    int32_t store = first;
    for (int32_t i = first; i < last; ++i) {
      if (compare(at(i), at(last), user) > 0) continue;
      if (i != store) swapper.Swap(at(i), at(store), elementSize, user);
      ++store;
    }
    if (store != last) swapper.Swap(at(store), at(last), elementSize, user);
    paQuickSort(data, elementSize, compare, swapper, first, store - 1, user);
    first = store + 1;
  }
}

void paQuickSort(void** data, paQuickSortCompare compare, int32_t first, int32_t last, void* user) {
  PointerSwapper swapper;
  paQuickSort(data, static_cast<int32_t>(sizeof(void*)), compare, swapper, first, last, user);
}
