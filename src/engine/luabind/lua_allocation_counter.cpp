#include "engine/luabind/lua_allocation_counter.h"

namespace {

CLuaAllocationCounter* s_engineCounter = nullptr;

}  // namespace

CLuaAllocationCounter::~CLuaAllocationCounter() {
  if (m_state) Remove(m_state);
  if (s_engineCounter == this) s_engineCounter = nullptr;
}

void CLuaAllocationCounter::SetEngineInstance(CLuaAllocationCounter* counter) { s_engineCounter = counter; }
CLuaAllocationCounter* CLuaAllocationCounter::GetEngineInstance() { return s_engineCounter; }

bool CLuaAllocationCounter::Install(lua_State* state) {
  if (m_state) return true;
  if (!state || !m_tree.Create()) return false;
  void* userData = nullptr;
  const lua_Alloc current = lua_getallocf(state, &userData);
  // This tool's own hook may still sit in a chain it was removed from (a
  // tool installed above it put it back): its saved allocator is still the
  // one below it, and saving the hook itself would make it call itself.
  if (current != &Hook || userData != this) {
    m_savedAllocator = current;
    m_savedUserData = userData;
  }
  m_state = state;
  lua_setallocf(state, &Hook, this);
  NoteInstalled(state);
  return true;
}

void CLuaAllocationCounter::Remove(lua_State*) {
  if (!m_state) return;
  lua_setallocf(m_state, m_savedAllocator, m_savedUserData);
  m_state = nullptr;
  NoteRemoved();
  m_tree.Destroy();
  // The saved allocator stays known: a stale hook left in another tool's
  // chain keeps forwarding to it.
}

void* CLuaAllocationCounter::Hook(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* counter = static_cast<CLuaAllocationCounter*>(userData);
  if (!counter->m_state || newSize <= oldSize) {
    return counter->m_savedAllocator(counter->m_savedUserData, block, oldSize, newSize);
  }
  // The path is found before the call goes on: when the block is the Lua
  // stack itself, the state still points at the old stack until the
  // allocation returns, and only the old one is intact until then.
  paLuaCallPathNode* leaf = counter->m_tree.FindPath(counter->m_state);
  void* result = counter->m_savedAllocator(counter->m_savedUserData, block, oldSize, newSize);
  if (result && leaf) paLuaCallPathTree::AddAmount(leaf, 1);
  return result;
}
