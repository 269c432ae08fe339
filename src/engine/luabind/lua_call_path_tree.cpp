#include "engine/luabind/lua_call_path_tree.h"

#include <cstdio>
#include <lua.hpp>
#include <new>

#include "engine/core/containers/vector.h"
#include "engine/core/malloc/heap.h"

namespace {

// Enough for the short source (LUA_IDSIZE), the line and any function name
// a script gives; a longer name is cut, which at worst merges two paths.
constexpr int32_t kNodeNameCapacity = 512;

// Additions wrap instead of overflowing: a total is a diagnostic, never a
// size anything relies on.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// ---------------------------------------------------------------------------
// paLuaCallPathNode

paLuaCallPathNode* paLuaCallPathNode::Make(paLuaCallPathNode* parent, const paString& name) {
  void* storage = paTryAllocAligned(sizeof(paLuaCallPathNode), alignof(paLuaCallPathNode));
  if (!storage) return nullptr;
  auto* node = new (storage) paLuaCallPathNode();
  node->m_parent = parent;
  node->m_name = name;
  return node;
}

void paLuaCallPathNode::Free(paLuaCallPathNode* node) {
  node->~paLuaCallPathNode();
  paHeap::Free(node);
}

paLuaCallPathNode* paLuaCallPathNode::FindChild(const char* name) const {
  const paLuaCallPathChild* child = m_children.FindByView(paStringView(name));
  return child ? child->node : nullptr;
}

paLuaCallPathNode* paLuaCallPathNode::FindOrAddChild(const char* name, int32_t length) {
  // The common case, a path seen before, looks the text up without
  // interning it.
  if (const paLuaCallPathChild* child = m_children.FindByView(paStringView(name))) return child->node;
  const paString interned = paString::FromText(name, static_cast<size_t>(length));
  paLuaCallPathNode* node = Make(this, interned);
  if (!node) return nullptr;
  m_children.FindOrAdd(interned)->node = node;
  return node;
}

// ---------------------------------------------------------------------------
// paLuaCallPathTree

const paString& paLuaCallPathTree::GetRootName() {
  static const paString s_main = paString::FromPermanentText("main", 4);
  return s_main;
}

bool paLuaCallPathTree::Create() {
  Destroy();
  m_root = paLuaCallPathNode::Make(nullptr, GetRootName());
  return m_root != nullptr;
}

void paLuaCallPathTree::Destroy() {
  if (!m_root) return;
  // Without recursion: a deep script stack makes a deep tree. Each node is
  // freed once every node below it has been taken off the list.
  paVector<paLuaCallPathNode*> pending;
  paVector<paLuaCallPathNode*> order;
  pending.PushBackOrStop(m_root);
  while (!pending.IsEmpty()) {
    paLuaCallPathNode* node = pending[pending.GetCount() - 1];
    (void)pending.RemoveAt(pending.GetCount() - 1);
    order.PushBackOrStop(node);
    node->ForEachChild([&pending](paLuaCallPathNode& child) { pending.PushBackOrStop(&child); });
  }
  // Parents come before their children in `order`: free from the end.
  for (int32_t i = order.GetCount() - 1; i >= 0; --i) paLuaCallPathNode::Free(order[i]);
  order.Release();
  pending.Release();
  m_root = nullptr;
}

paLuaCallPathNode* paLuaCallPathTree::FindPath(lua_State* state) {
  if (!m_root) return nullptr;
  lua_Debug level;
  int32_t levels = 0;
  while (lua_getstack(state, levels, &level) != 0) ++levels;

  paLuaCallPathNode* node = m_root;
  char name[kNodeNameCapacity];
  for (int32_t index = levels - 1; index >= 0; --index) {
    if (lua_getstack(state, index, &level) == 0 || lua_getinfo(state, "nSl", &level) == 0) break;
    int length = snprintf(name, sizeof(name), "%s(%d): %s", level.short_src, level.currentline,
                          level.name ? level.name : "<>");
    if (length < 0) break;
    if (length >= kNodeNameCapacity) length = kNodeNameCapacity - 1;
    paLuaCallPathNode* child = node->FindOrAddChild(name, length);
    if (!child) break;
    node = child;
  }
  return node;
}

void paLuaCallPathTree::AddAmount(paLuaCallPathNode* leaf, int32_t amount) {
  for (paLuaCallPathNode* node = leaf; node; node = node->m_parent) {
    node->m_total = WrappingAdd(node->m_total, amount);
    if (node->m_total > node->m_peak) node->m_peak = node->m_total;
  }
}
