#pragma once

#include <cstdint>

// Orders two elements: negative, zero or positive, like strcmp.
using paQuickSortCompare = int32_t (*)(const void* a, const void* b, void* user);

// Swaps two elements; callers supply one for elements that must be moved in
// a particular way (or that carry side tables to keep in step).
class paQuickSortSwapper {
 public:
  virtual void Swap(void* a, void* b, int32_t elementSize, void* user) = 0;

 protected:
  ~paQuickSortSwapper() = default;
};

// Sorts the elements first to last (inclusive) in place. The middle element
// is the pivot; the left part is sorted recursively and the loop goes on with
// the right part. Not stable.
void paQuickSort(void* data, int32_t elementSize, paQuickSortCompare compare, paQuickSortSwapper& swapper,
                 int32_t first, int32_t last, void* user);
// The same for 8-byte elements (pointers), swapped directly.
void paQuickSort(void** data, paQuickSortCompare compare, int32_t first, int32_t last, void* user);
