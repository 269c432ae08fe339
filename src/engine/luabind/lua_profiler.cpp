#include "engine/luabind/lua_profiler.h"

namespace {

// The installed tools, newest first.
CILuaProfiler* s_installed = nullptr;

}  // namespace

void CILuaProfiler::HookAllocator(lua_State* state, lua_Alloc hook, void* self) {
  void* userData = nullptr;
  const lua_Alloc current = lua_getallocf(state, &userData);
  // This tool's own hook may still sit in a chain it was removed from (a
  // tool installed above it put it back): its kept allocator is still the
  // one below it, and keeping the hook itself would make it call itself.
  if (current != hook || userData != self) {
    m_savedAllocator = current;
    m_savedUserData = userData;
  }
  lua_setallocf(state, hook, self);
  m_installedOn = state;
  m_nextInstalled = s_installed;
  s_installed = this;
}

void CILuaProfiler::UnhookAllocator() {
  if (!m_installedOn) return;
  lua_setallocf(m_installedOn, m_savedAllocator, m_savedUserData);
  // The kept allocator stays known: a stale hook left in another tool's
  // chain keeps forwarding to it.
  for (CILuaProfiler** link = &s_installed; *link; link = &(*link)->m_nextInstalled) {
    if (*link == this) {
      *link = m_nextInstalled;
      break;
    }
  }
  m_nextInstalled = nullptr;
  m_installedOn = nullptr;
}

void CILuaProfiler::RemoveAllFrom(lua_State* state) {
  // Each Remove takes its tool off the list, so start again from the head.
  for (CILuaProfiler* tool = s_installed; tool;) {
    if (tool->m_installedOn == state) {
      tool->Remove(state);
      tool = s_installed;
    } else {
      tool = tool->m_nextInstalled;
    }
  }
}
