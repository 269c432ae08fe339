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

// A gamepad channel as a function parameter.
struct GamepadChannelArgument {
  int32_t channel;
};

}  // namespace

template <>
struct paLuaStack<GamepadChannelArgument> {
  static GamepadChannelArgument Get(lua_State* state, int index) { return {CheckGamepadChannel(state, index)}; }
};

namespace {

// pad:setInputChannelValue(channel, value).
void SetInputChannelValue(CInputDevicePadVirtual& pad, GamepadChannelArgument channel, float value) {
  (void)pad.SetInputChannelValue(channel.channel, value);
}

void RegisterVirtualPad(lua_State* state) {
  // The class table starts as a copy of the base's, so the device class
  // must be complete (with the controller functions' additions) first.
  paLua::RegisterControllerFunctionsFirst(state);
  paLua::ReferenceClass<CInputDevicePadVirtual>(state, &s_virtualPadRecord, "CInputDevicePadVirtual",
                                                paGetInputDeviceRecord())
      .Method<&SetInputChannelValue>("setInputChannelValue")
      .End();
}

paLuaBinder s_virtualPadBinder(&RegisterVirtualPad);

}  // namespace

paLuaClassRecord* paGetInputDevicePadVirtualRecord() { return &s_virtualPadRecord; }
