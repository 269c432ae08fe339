#include "engine/luabind/lua_profiler.h"

namespace {

// The installed tools, newest first.
CILuaProfiler* s_installed = nullptr;

}  // namespace

void CILuaProfiler::NoteInstalled(lua_State* state) {
  NoteRemoved();
  m_installedOn = state;
  m_nextInstalled = s_installed;
  s_installed = this;
}

void CILuaProfiler::NoteRemoved() {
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
