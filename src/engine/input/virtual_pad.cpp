#include "engine/input/virtual_pad.h"

#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_controller_functions.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/types/enum_binder.h"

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

// An "EGamepadChannel" argument: its value object, an entry name (aliases
// too, as the enum table maps every name to its entry) or a number 0-35.
int32_t CheckGamepadChannel(lua_State* state, int index) {
  paLuaClassRecord* record = paGetGamepadChannelRecord();
  if (lua_type(state, index) == LUA_TSTRING) {
    paLua::PushClassTable(record, state);
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    if (lua_type(state, -1) == LUA_TUSERDATA) {
      const int32_t channel = paLua::CheckEnum(state, record, lua_gettop(state));
      lua_pop(state, 2);
      return channel;
    }
    lua_pop(state, 2);
  }
  return paLua::CheckInputEnum(state, record, index, kPadChannelCount);
}

// pad:setInputChannelValue(channel, value).
int SetInputChannelValueFunction(lua_State* state) {
  CInputDevicePadVirtual& pad = paLuaStack<CInputDevicePadVirtual&>::Get(state, 1);
  const int32_t channel = CheckGamepadChannel(state, 2);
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
