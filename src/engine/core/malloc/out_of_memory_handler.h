#pragma once

#include <cstddef>

class paHeap;

// What the heaps call when a block cannot be had. The application shell
// installs one that reports and stops the program; should it return, the
// allocation answers null.
class paOutOfMemoryHandler {
 public:
  virtual ~paOutOfMemoryHandler() = default;
  virtual void OnOutOfMemory(paHeap* heap, size_t size) = 0;
};
