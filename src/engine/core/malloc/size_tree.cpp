#include "engine/core/malloc/size_tree.h"

#include "engine/core/malloc/heap_poisoning.h"

// The tree's nodes lie in free memory, which the sanitizer build poisons:
// every function here that walks them is built without address checks.

namespace {

constexpr uintptr_t kRedBit = 1;
constexpr uintptr_t kRightChildBit = 2;
constexpr uintptr_t kFlagBits = kRedBit | kRightChildBit;

// A range that hangs in a ring behind a tree node marks itself with this left
// link; tree nodes never have it.
paFreeRange* const kRingMember = reinterpret_cast<paFreeRange*>(uintptr_t{1});

PA_HEAP_UNCHECKED paFreeRange* Parent(const paFreeRange* node) {
  return reinterpret_cast<paFreeRange*>(node->parentWord & ~kFlagBits);
}

PA_HEAP_UNCHECKED bool IsRed(const paFreeRange* node) { return node && (node->parentWord & kRedBit); }

PA_HEAP_UNCHECKED void SetRed(paFreeRange* node, bool red) {
  node->parentWord = (node->parentWord & ~kRedBit) | (red ? kRedBit : 0);
}

// Points `node` at `parent` as its left or right child, keeping its colour.
PA_HEAP_UNCHECKED void SetParent(paFreeRange* node, paFreeRange* parent, bool rightChild) {
  node->parentWord = reinterpret_cast<uintptr_t>(parent) | (rightChild ? kRightChildBit : 0) |
                     (node->parentWord & kRedBit);
}

PA_HEAP_UNCHECKED void SetChild(paFreeRange* parent, bool right, paFreeRange* child) {
  (right ? parent->right : parent->left) = child;
  if (child) SetParent(child, parent, right);
}

PA_HEAP_UNCHECKED paFreeRange* Minimum(paFreeRange* node) {
  while (node->left) node = node->left;
  return node;
}

PA_HEAP_UNCHECKED bool IsRingMember(const paFreeRange* range) { return range->left == kRingMember; }

}  // namespace

PA_HEAP_UNCHECKED void paSizeTree::Insert(paFreeRange* range) {
  paFreeRange* parent = nullptr;
  paFreeRange* node = m_root;
  bool right = false;
  while (node) {
    if (range->size == node->size) {
      // Same size as a node: join its ring at the tail.
      range->left = kRingMember;
      range->right = nullptr;
      range->parentWord = 0;
      range->ringNext = node;
      range->ringPrevious = node->ringPrevious;
      node->ringPrevious->ringNext = range;
      node->ringPrevious = range;
      return;
    }
    parent = node;
    right = range->size > node->size;
    node = right ? node->right : node->left;
  }
  range->left = nullptr;
  range->right = nullptr;
  range->ringNext = range;
  range->ringPrevious = range;
  range->parentWord = kRedBit;
  if (parent) {
    SetChild(parent, right, range);
  } else {
    m_root = range;
  }
  InsertNode(range);
}

PA_HEAP_UNCHECKED void paSizeTree::Remove(paFreeRange* range) {
  if (IsRingMember(range)) {
    range->ringPrevious->ringNext = range->ringNext;
    range->ringNext->ringPrevious = range->ringPrevious;
    return;
  }
  if (range->ringNext != range) {
    // The oldest remaining range of this size takes the node's place.
    paFreeRange* heir = range->ringNext;
    heir->ringPrevious = range->ringPrevious;
    range->ringPrevious->ringNext = heir;
    heir->left = range->left;
    heir->right = range->right;
    heir->parentWord = range->parentWord;
    if (heir->left) SetParent(heir->left, heir, false);
    if (heir->right) SetParent(heir->right, heir, true);
    ReplaceInParent(range, heir);
    return;
  }
  EraseNode(range);
}

PA_HEAP_UNCHECKED paFreeRange* paSizeTree::FindAtLeast(uint64_t size) const {
  paFreeRange* best = nullptr;
  for (paFreeRange* node = m_root; node;) {
    if (node->size >= size) {
      best = node;
      node = node->left;
    } else {
      node = node->right;
    }
  }
  return best;
}

paFreeRange* paSizeTree::FindLarger(uint64_t size) const { return FindAtLeast(size + 1); }

PA_HEAP_UNCHECKED void paSizeTree::ReplaceInParent(paFreeRange* old, paFreeRange* replacement) {
  paFreeRange* parent = Parent(old);
  if (!parent) {
    m_root = replacement;
    if (replacement) replacement->parentWord &= kRedBit;
    return;
  }
  SetChild(parent, parent->right == old, replacement);
}

PA_HEAP_UNCHECKED void paSizeTree::RotateLeft(paFreeRange* node) {
  paFreeRange* pivot = node->right;
  SetChild(node, true, pivot->left);
  ReplaceInParent(node, pivot);
  SetChild(pivot, false, node);
}

PA_HEAP_UNCHECKED void paSizeTree::RotateRight(paFreeRange* node) {
  paFreeRange* pivot = node->left;
  SetChild(node, false, pivot->right);
  ReplaceInParent(node, pivot);
  SetChild(pivot, true, node);
}

PA_HEAP_UNCHECKED void paSizeTree::InsertNode(paFreeRange* node) {
  for (paFreeRange* parent; (parent = Parent(node)) && IsRed(parent);) {
    paFreeRange* grandparent = Parent(parent);
    const bool parentIsLeft = parent == grandparent->left;
    paFreeRange* uncle = parentIsLeft ? grandparent->right : grandparent->left;
    if (IsRed(uncle)) {
      SetRed(parent, false);
      SetRed(uncle, false);
      SetRed(grandparent, true);
      node = grandparent;
      continue;
    }
    if (parentIsLeft) {
      if (node == parent->right) {
        RotateLeft(parent);
        parent = node;
      }
      SetRed(parent, false);
      SetRed(grandparent, true);
      RotateRight(grandparent);
    } else {
      if (node == parent->left) {
        RotateRight(parent);
        parent = node;
      }
      SetRed(parent, false);
      SetRed(grandparent, true);
      RotateLeft(grandparent);
    }
    break;
  }
  SetRed(m_root, false);
}

PA_HEAP_UNCHECKED void paSizeTree::EraseNode(paFreeRange* node) {
  paFreeRange* child;        // takes the removed position
  paFreeRange* childParent;  // its parent, known even when child is null
  bool removedRed;

  if (node->left && node->right) {
    // Replace the node by its successor, which has no left child.
    paFreeRange* successor = Minimum(node->right);
    removedRed = IsRed(successor);
    child = successor->right;
    if (Parent(successor) == node) {
      childParent = successor;
    } else {
      childParent = Parent(successor);
      SetChild(childParent, false, child);
      SetChild(successor, true, node->right);
    }
    SetChild(successor, false, node->left);
    ReplaceInParent(node, successor);
    SetRed(successor, IsRed(node));
  } else {
    removedRed = IsRed(node);
    child = node->left ? node->left : node->right;
    childParent = Parent(node);
    ReplaceInParent(node, child);
  }
  if (removedRed) return;

  // A black node left its path: restore the black height.
  while (child != m_root && !IsRed(child)) {
    if (child == childParent->left) {
      paFreeRange* sibling = childParent->right;
      if (IsRed(sibling)) {
        SetRed(sibling, false);
        SetRed(childParent, true);
        RotateLeft(childParent);
        sibling = childParent->right;
      }
      if (!IsRed(sibling->left) && !IsRed(sibling->right)) {
        SetRed(sibling, true);
        child = childParent;
        childParent = Parent(child);
      } else {
        if (!IsRed(sibling->right)) {
          SetRed(sibling->left, false);
          SetRed(sibling, true);
          RotateRight(sibling);
          sibling = childParent->right;
        }
        SetRed(sibling, IsRed(childParent));
        SetRed(childParent, false);
        if (sibling->right) SetRed(sibling->right, false);
        RotateLeft(childParent);
        child = m_root;
      }
    } else {
      paFreeRange* sibling = childParent->left;
      if (IsRed(sibling)) {
        SetRed(sibling, false);
        SetRed(childParent, true);
        RotateRight(childParent);
        sibling = childParent->left;
      }
      if (!IsRed(sibling->left) && !IsRed(sibling->right)) {
        SetRed(sibling, true);
        child = childParent;
        childParent = Parent(child);
      } else {
        if (!IsRed(sibling->left)) {
          SetRed(sibling->right, false);
          SetRed(sibling, true);
          RotateLeft(sibling);
          sibling = childParent->left;
        }
        SetRed(sibling, IsRed(childParent));
        SetRed(childParent, false);
        if (sibling->left) SetRed(sibling->left, false);
        RotateRight(childParent);
        child = m_root;
      }
    }
  }
  if (child) SetRed(child, false);
}

namespace {

// Returns the black height of the subtree, or -1 on a broken rule; counts the
// ranges (ring members included) into `ranges`.
PA_HEAP_UNCHECKED int64_t ValidateSubtree(const paFreeRange* node, const paFreeRange* parent, uint64_t low,
                        uint64_t high, int64_t& ranges) {
  if (!node) return 1;
  if (Parent(node) != parent) return -1;
  if (parent && ((node->parentWord & kRightChildBit) != 0) != (parent->right == node)) return -1;
  if (node->size <= low || node->size >= high || (node->link & kRangeFreeBit) == 0) return -1;
  if (IsRed(node) && (IsRed(node->left) || IsRed(node->right))) return -1;
  ++ranges;
  for (const paFreeRange* member = node->ringNext; member != node; member = member->ringNext) {
    if (!IsRingMember(member) || member->size != node->size || member->ringPrevious->ringNext != member) return -1;
    ++ranges;
  }
  const int64_t left = ValidateSubtree(node->left, node, low, node->size, ranges);
  const int64_t right = ValidateSubtree(node->right, node, node->size, high, ranges);
  if (left < 0 || right < 0 || left != right) return -1;
  return left + (IsRed(node) ? 0 : 1);
}

}  // namespace

PA_HEAP_UNCHECKED int64_t paSizeTree::Validate() const {
  if (IsRed(m_root)) return -1;
  int64_t ranges = 0;
  if (ValidateSubtree(m_root, nullptr, 0, UINT64_MAX, ranges) < 0) return -1;
  return ranges;
}
