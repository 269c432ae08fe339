#include "engine/assets/platform/system_event_manager.h"

#include <lua.hpp>

#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/fatal_error.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

int32_t CSystemEventManager::RegisterHandler(paSystemEventHandler callback, void* userData) {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = m_slots[i];
    if (slot.callback) continue;
    slot.category = kWindowMessageCategory;
    slot.callback = callback;
    slot.userData = userData;
    return i;
  }
  paFatalStop();
}

void CSystemEventManager::UnregisterHandler(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  m_slots[slot] = Slot{};
}

void CSystemEventManager::OfferEvent(uint32_t code, void* data, uint64_t size) const {
  for (const Slot& slot : m_slots) {
    if (!slot.callback || slot.category != kWindowMessageCategory) continue;
    paMemorySerialiser event(data, size, /*writeMode*/ false);
    slot.callback(kWindowMessageCategory, code, slot.userData, event);
  }
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_systemEventManagerRecord;

// Scripts only hold the engine's manager and compare it.
void RegisterSystemEventManager(lua_State* state) {
  paLua::ReferenceClass<CSystemEventManager>(state, &s_systemEventManagerRecord, "CSystemEventManager").End();
}

paLuaBinder s_systemEventManagerBinder(&RegisterSystemEventManager);

}  // namespace

namespace paLua {

paLuaClassRecord* GetSystemEventManagerRecord() { return &s_systemEventManagerRecord; }

}  // namespace paLua
