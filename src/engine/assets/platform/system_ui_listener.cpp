#include "engine/assets/platform/system_ui_listener.h"

#include <lua.hpp>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

CSystemUIListener::CSystemUIListener(CSystemEventManager& manager, int32_t slot) : m_manager(manager), m_slot(slot) {}

CSystemUIListener::~CSystemUIListener() {
  if (m_slot == -1) return;
  m_manager.UnregisterHandler(m_slot);
  m_slot = -1;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_systemUIListenerRecord;

void RegisterSystemUIListener(lua_State* state) {
  paLua::ReferenceClass<CSystemUIListener>(state, &s_systemUIListenerRecord, "CSystemUIListener")
      .Method<&CSystemUIListener::IsUIShowing>("isUIShowing")
      .Method<&CSystemUIListener::IsInteractiveUIShowing>("isInteractiveUIShowing")
      .End();
}

paLuaBinder s_systemUIListenerBinder(&RegisterSystemUIListener);

}  // namespace

namespace paLua {

paLuaClassRecord* GetSystemUIListenerRecord() { return &s_systemUIListenerRecord; }

}  // namespace paLua
