#include "engine/input/virtual_pad.h"

#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_controller_functions.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

// No event reserve: the virtual pad never makes events.
CInputDevicePadVirtual::CInputDevicePadVirtual(int32_t padIndex)
    : CInputDevice(kPadChannelCount, 0), m_padIndex(padIndex) {}

void CInputDevicePadVirtual::GetControllerInfo(CInputControllerInfo& info) const {
  info = CInputControllerInfo::MakeEmpty();
  info.type = EDeviceType::Pad;
  info.controllerIndex = m_padIndex;
}

bool CInputDevicePadVirtual::SetInputChannelValue(int32_t channel, float value) {
  float* slot = m_channels.At(channel);
  if (slot == nullptr) return false;
  *slot = value;
  return true;
}

// ---------------------------------------------------------------------------
// Lua reference class "CInputDevicePadVirtual", derived from "CInputDevice".
// The pad lives inside its input object, which hands it out only as a member
// reference.

namespace {

constinit paLuaClassRecord s_virtualPadRecord;

// pad:setInputChannelValue(channel, value): the channel as an
// "EGamepadChannel" value, its name or its number.
int SetInputChannelValueFunction(lua_State* state) {
  CInputDevicePadVirtual& pad = paLuaStack<CInputDevicePadVirtual&>::Get(state, 1);
  const int32_t channel = paLua::CheckInputEnum(state, paGetGamepadChannelRecord(), 2, kPadChannelCount);
  const float value = static_cast<float>(luaL_checknumber(state, 3));
  (void)pad.SetInputChannelValue(channel, value);
  return 0;
}

void RegisterVirtualPad(lua_State* state) {
  // The class table starts as a copy of the base's, so the device class
  // must be complete (with the controller functions' additions) first.
  paLua::RegisterControllerFunctionsFirst(state);
  paLua::ReferenceClass<CInputDevicePadVirtual>(state, &s_virtualPadRecord, "CInputDevicePadVirtual",
                                                paGetInputDeviceRecord())
      .Method("setInputChannelValue", SetInputChannelValueFunction)
      .End();
}

paLuaBinder s_virtualPadBinder(&RegisterVirtualPad);

}  // namespace

paLuaClassRecord* paGetInputDevicePadVirtualRecord() { return &s_virtualPadRecord; }
