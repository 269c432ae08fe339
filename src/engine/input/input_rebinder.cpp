#include "engine/input/input_rebinder.h"

#include <cmath>
#include <lua.hpp>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_device.h"
#include "engine/input/input_map.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_lifetime.h"

CInputRebinder::CInputRebinder(CInputDevice& device, paInputMap& map, int32_t action, int32_t slot)
    : m_device(&device), m_map(&map), m_action(action), m_slot(slot) {
  const int32_t count = device.GetChannelCount();
  if (!m_snapshot.Reserve(count)) paFatalStop();
  for (int32_t channel = 0; channel < count; ++channel) m_snapshot.PushBackOrStop(ReadChannel(channel));
}

// A disabled device reads as all zeros, so that it never binds.
float CInputRebinder::ReadChannel(int32_t channel) const {
  return m_device->IsEnabled() ? m_device->GetChannel(channel) : 0.0f;
}

bool CInputRebinder::TryMap() {
  if (m_action < 0 || m_action >= paInputMap::kBindingCount || m_slot < 0 || m_slot > 1) return false;
  // The device's channel count does not change; the snapshot bounds the walk
  // all the same.
  const int32_t count = m_snapshot.GetCount();
  for (int32_t channel = 0; channel < count; ++channel) {
    const float current = ReadChannel(channel);
    if (!(std::fabs(current - *m_snapshot.At(channel)) > m_threshold)) continue;
    paInputSlot& slot = m_map->bindings[m_action].slots[m_slot];
    slot.channelId = paInputChannelInfo::Make(channel, current < 0.0f ? -1 : 1);
    slot.count = 1;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Script face: "CInputRebinder", owned by Lua.

namespace {

constinit paLuaClassRecord s_rebinderRecord;

}  // namespace

template <>
struct paLuaClassOf<CInputRebinder> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_rebinderRecord; }
};

namespace {

// CInputRebinder.new(device, actionMap, action, slot) with a 1-based slot;
// calling the class table does the same. The device and the map are kept
// alive while the rebinder is.
int NewRebinder(lua_State* state) {
  // Called on the class table (CInputRebinder(...)) the table is argument 1.
  const int first = lua_istable(state, 1) ? 2 : 1;
  CInputDevice& device = paLuaStack<CInputDevice&>::Get(state, first);
  paInputMap& map = *static_cast<paInputMap*>(paLua::CheckObject(state, paLua::GetInputActionMapRecord(), first + 1));
  const int32_t action = paLua::CheckInputEnum(state, paLua::GetInputTypeRecord(), first + 2, paInputMap::kBindingCount);
  const int32_t slot = static_cast<int32_t>(paLua::CheckIntegerIn(state, first + 3, 1, 2)) - 1;
  void* storage = paLua::NewOwnedObject(state, &s_rebinderRecord, static_cast<int>(sizeof(CInputRebinder)), 0);
  ::new (storage) CInputRebinder(device, map, action, slot);
  const int rebinder = lua_gettop(state);
  paLua::KeepAlive(state, rebinder, first);
  paLua::KeepAlive(state, rebinder, first + 1);
  return 1;
}

bool TryMap(CInputRebinder& rebinder) { return rebinder.TryMap(); }

void RegisterRebinder(lua_State* state) {
  paLua::RegisterInputDeviceFirst(state);
  paLua::RegisterInputActionMapFirst(state);
  paLua::OwnedClass<CInputRebinder>(state, &s_rebinderRecord, "CInputRebinder")
      .Function("new", &NewRebinder)
      .Method<&TryMap>("tryMap")
      .End();
}

paLuaBinder s_rebinderBinder(&RegisterRebinder);

}  // namespace
