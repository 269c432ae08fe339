#include "engine/luabind/lua_allocation_counter.h"

namespace {

CLuaAllocationCounter* s_engineCounter = nullptr;

}  // namespace

CLuaAllocationCounter::~CLuaAllocationCounter() {
  Remove(GetHookedState());
  if (s_engineCounter == this) s_engineCounter = nullptr;
}

void CLuaAllocationCounter::SetEngineInstance(CLuaAllocationCounter* counter) { s_engineCounter = counter; }
CLuaAllocationCounter* CLuaAllocationCounter::GetEngineInstance() { return s_engineCounter; }

bool CLuaAllocationCounter::Install(lua_State* state) {
  if (IsInstalled()) return true;
  if (!state || !m_tree.Create()) return false;
  HookAllocator(state, &Hook, this);
  return true;
}

void CLuaAllocationCounter::Remove(lua_State*) {
  if (!IsInstalled()) return;
  UnhookAllocator();
  m_tree.Destroy();
}

void* CLuaAllocationCounter::Hook(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* counter = static_cast<CLuaAllocationCounter*>(userData);
  if (!counter->IsInstalled() || newSize <= oldSize) {
    return counter->Forward(block, oldSize, newSize);
  }
  // The path is found before the call goes on: when the block is the Lua
  // stack itself, the state still points at the old stack until the
  // allocation returns, and only the old one is intact until then.
  paLuaCallPathNode* leaf = counter->m_tree.FindPath(counter->GetHookedState());
  void* result = counter->Forward(block, oldSize, newSize);
  if (result && leaf) paLuaCallPathTree::AddAmount(leaf, 1);
  return result;
}
