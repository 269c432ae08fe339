#pragma once

#include <cstdint>

#include "engine/core/malloc/heap_layout.h"

// The free ranges of a range allocator, ordered by size: a red-black tree with
// one node per distinct size. Further ranges of a size already present hang in
// a ring behind that node, newest last, so the node is always the oldest range
// of its size. Nodes live inside the free ranges themselves; the tree owns no
// memory.
class paSizeTree {
 public:
  void Insert(paFreeRange* range);
  void Remove(paFreeRange* range);

  // The oldest of the smallest ranges whose size is at least `size`; null if none.
  paFreeRange* FindAtLeast(uint64_t size) const;
  // The oldest of the smallest ranges whose size is above `size`; null if none.
  paFreeRange* FindLarger(uint64_t size) const;

  void Clear() { m_root = nullptr; }
  bool IsEmpty() const { return m_root == nullptr; }

  // Walks the tree and its rings checking every red-black and ordering rule;
  // returns the number of ranges, or -1 when a rule is broken. For tests.
  int64_t Validate() const;

 private:
  void InsertNode(paFreeRange* node);
  void EraseNode(paFreeRange* node);
  void RotateLeft(paFreeRange* node);
  void RotateRight(paFreeRange* node);
  void ReplaceInParent(paFreeRange* old, paFreeRange* replacement);

  paFreeRange* m_root = nullptr;
};
