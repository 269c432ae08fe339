#pragma once

#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"

struct lua_State;
class paLuaCallPathNode;

// One child of a call-path node, keyed by the child's name.
struct paLuaCallPathChild {
  paString name;
  paLuaCallPathNode* node;
};

// A call path as the memory profilers see it: the root stands for the whole
// state ("main"), and each node below is one stack level, named
// "short source(current line): function name" ("<>" for a function without
// a name). Each node sums the amounts of the events whose path passes
// through it, and keeps the highest sum it has seen.
class paLuaCallPathNode {
 public:
  paLuaCallPathNode* GetParent() const { return m_parent; }
  const paString& GetName() const { return m_name; }
  int32_t GetTotal() const { return m_total; }
  int32_t GetPeak() const { return m_peak; }
  int32_t GetChildCount() const { return m_children.GetCount(); }

  // The child of that name, or null.
  paLuaCallPathNode* FindChild(const char* name) const;
  // Calls visit(paLuaCallPathNode&) for every child, in the children map's
  // order.
  template <typename Visit>
  void ForEachChild(const Visit& visit) const {
    m_children.ForEach([&visit](const paLuaCallPathChild& child) { visit(*child.node); });
  }

 private:
  friend class paLuaCallPathTree;

  // Null when the engine heap cannot give the node.
  static paLuaCallPathNode* Make(paLuaCallPathNode* parent, const paString& name);
  static void Free(paLuaCallPathNode* node);
  // The child of that name, made when missing; null when it cannot be made.
  paLuaCallPathNode* FindOrAddChild(const char* name, int32_t length);

  paLuaCallPathNode* m_parent = nullptr;
  paString m_name;
  paTypedMap<paNameHashMap, paLuaCallPathChild> m_children;
  int32_t m_total = 0;
  int32_t m_peak = 0;
};

// The tree of call paths the two memory profilers share. Its nodes, and the
// names' maps, come from the engine's "Global" heap, never from the Lua
// allocator the profilers hook, so building the tree cannot feed back into
// the allocation being attributed.
//
// Attribution is split in two so that a hook can find the path while the
// stack it walks is intact and add the amount once the allocation has
// succeeded:
//
//   paLuaCallPathNode* leaf = tree.FindPath(state);   // before forwarding
//   void* block = saved(...);                          // the real allocation
//   if (block) paLuaCallPathTree::AddAmount(leaf, 1);  // leaf up to the root
class paLuaCallPathTree {
 public:
  paLuaCallPathTree() = default;
  ~paLuaCallPathTree() { Destroy(); }
  paLuaCallPathTree(const paLuaCallPathTree&) = delete;
  paLuaCallPathTree& operator=(const paLuaCallPathTree&) = delete;

  // Makes the root (no parent, no children, totals 0), after destroying any
  // tree there was. False when the heap cannot give it.
  [[nodiscard]] bool Create();
  // Frees every node, children before their parents. The tree is empty
  // afterwards (no root).
  void Destroy();
  paLuaCallPathNode* GetRoot() const { return m_root; }

  // The node of the innermost stack level of `state`, walking from the
  // outermost level down and making the nodes that are missing. When a node
  // cannot be made, the deepest node reached so far (the root at least).
  // Null without a root.
  paLuaCallPathNode* FindPath(lua_State* state);

  // Adds `amount` (which may be negative) to the total of the node and of
  // every node above it, raising each peak to its total when higher.
  static void AddAmount(paLuaCallPathNode* leaf, int32_t amount);

  // "main", interned once for the process: the root's name.
  static const paString& GetRootName();

 private:
  paLuaCallPathNode* m_root = nullptr;
};
