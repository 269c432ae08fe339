#include "engine/input/input_controller_functions.h"

#include <lua.hpp>

#include "engine/app/environment.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_action_properties.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_map.h"
#include "engine/input/touch_gesture.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_namespace_table.h"

float paInputChannelQuery(const CInputDevice& device, const paString& channelName) {
  paInputChannelPair pair;
  if (!device.IsConnected() || !paInputDefinitions::FindChannels(device.GetType(), channelName, &pair)) return 0.0f;
  if (!device.IsEnabled()) return 0.0f;
  const float primary = device.GetChannel(pair.primary);
  if (primary != 0.0f) return primary;
  return pair.secondary >= 0 ? device.GetChannel(pair.secondary) : 0.0f;
}

// ---------------------------------------------------------------------------
// Script face: the "NInputControllerFunctions" table and the by-name device
// methods.

namespace {

// The channels of the name in the definitions of the device's kind, when
// the device is connected and enabled.
bool FindLiveChannels(const CInputDevice& device, const paString& name, paInputChannelPair* pair) {
  return device.IsConnected() && device.IsEnabled() && paInputDefinitions::FindChannels(device.GetType(), name, pair);
}

bool IsDown(const CInputDevice& device, paString name) {
  paInputChannelPair pair;
  if (!FindLiveChannels(device, name, &pair)) return false;
  return device.GetChannel(pair.primary) > 0.0f || (pair.secondary >= 0 && device.GetChannel(pair.secondary) > 0.0f);
}

// Whether one of this frame's events on the named channels passes the test.
template <typename Test>
bool HasEvent(const CInputDevice& device, const paString& name, const Test& test) {
  paInputChannelPair pair;
  if (!FindLiveChannels(device, name, &pair)) return false;
  return device.HasEvent(pair.primary, test) || (pair.secondary >= 0 && device.HasEvent(pair.secondary, test));
}
bool WasPressed(const CInputDevice& device, paString name) {
  return HasEvent(device, name, [](float value) { return value > 0.0f; });
}
bool WasReleased(const CInputDevice& device, paString name) {
  return HasEvent(device, name, [](float value) { return value == 0.0f; });
}

float GetChannelByName(const CInputDevice& device, paString name) { return paInputChannelQuery(device, name); }

// device:getEvent(i): a copy of this frame's i-th event, i from 1 to
// getEventCount().
int GetEvent(lua_State* state) {
  const CInputDevice& device = paLuaStack<CInputDevice&>::Get(state, 1);
  const int32_t count = device.GetEvents().GetCount();
  if (count == 0) {
    luaL_argerror(state, 2, "event index out of range: the device has no events this frame");
  }
  const int64_t index = paLua::CheckIntegerIn(state, 2, 1, count);
  CInputDeviceEvent event = *device.GetEvents().At(static_cast<int32_t>(index - 1));
  return paLuaStack<CInputDeviceEvent>::Push(state, event);
}

// device:touchGestureDetected(type): the device's gesture when it is of that
// type, else nil.
int TouchGestureDetected(lua_State* state) {
  const CInputDevice& device = paLuaStack<CInputDevice&>::Get(state, 1);
  const int32_t type = paLua::CheckInputEnum(state, paLua::GetTouchGestureTypeRecord(), 2,
                                             static_cast<int32_t>(ETouchGestureType::Count));
  const auto* gesture = static_cast<const CTouchGestureInfo*>(device.GetTouchGesture());
  if (!device.IsConnected() || !gesture || gesture->type != type) {
    lua_pushnil(state);
    return 1;
  }
  CTouchGestureInfo copy = *gesture;
  return paLuaStack<CTouchGestureInfo>::Push(state, copy);
}

void AddDeviceMethods(lua_State* state) {
  paLua::RegisterInputDeviceFirst(state);
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::PushClassTable(paGetInputDeviceRecord(), state);
  const int table = lua_gettop(state);
  paLua::SetRawFunction(state, table, "getEvent", &GetEvent);
  paLua::SetRawFunction(state, table, "getChannel", &paLua::Bind<&GetChannelByName>);
  paLua::SetRawFunction(state, table, "getChannelRaw", &paLua::Bind<&GetChannelByName>);
  paLua::SetRawFunction(state, table, "isDown", &paLua::Bind<&IsDown>);
  paLua::SetRawFunction(state, table, "wasPressed", &paLua::Bind<&WasPressed>);
  paLua::SetRawFunction(state, table, "wasReleased", &paLua::Bind<&WasReleased>);
  paLua::SetRawFunction(state, table, "touchGestureDetected", &TouchGestureDetected);
  lua_pop(state, 1);
}

// initMappings(environment): the definition tables from its switches.
int InitMappings(lua_State* state) {
  const paEnvironment& environment = paLuaStack<paEnvironment&>::Get(state, 1);
  if (!paInputDefinitions::Init(environment.AsSwitchLookup())) {
    luaL_error(state, "initMappings: out of memory building the channel definitions");
  }
  return 0;
}

int InitDefaultInputMaps(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  paInputMap::ReadAllFromLua(state, 1);
  return 0;
}

bool GetUsingSwappedConfirm() { return paInputDefinitions::GetUsingSwappedConfirm(); }

// Any Lua value: its truth.
int SetUsingSwappedConfirm(lua_State* state) {
  paInputDefinitions::SetUsingSwappedConfirm(lua_toboolean(state, 1) != 0);
  return 0;
}

int GetDefaultInputMapForDevice(lua_State* state) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, 1, &length);
  paInputMap* map = nullptr;
  {
    const paString name = paString::FromText(text, length);
    map = paInputMap::FindByName(name);
  }
  paLua::PushInputActionMap(state, map);
  return 1;
}

void RegisterControllerFunctions(lua_State* state) {
  AddDeviceMethods(state);
  paLua::RegisterInputActionMapFirst(state);
  paLua::PushNamespaceTable(state, "NInputControllerFunctions");
  paLua::Namespace(state)
      .Function("initMappings", &InitMappings)
      .Function("initActionProperties", &paInputActionProperties::ReadTableFunction)
      .Function("initDefaultInputMaps", &InitDefaultInputMaps)
      .Function<&GetUsingSwappedConfirm>("getUsingSwappedConfirm")
      .Function("setUsingSwappedConfirm", &SetUsingSwappedConfirm)
      .Function("getDefaultInputMapForDevice", &GetDefaultInputMapForDevice);
  lua_pop(state, 1);
}

paLuaBinder s_controllerFunctionsBinder(&RegisterControllerFunctions);

}  // namespace

void paLua::RegisterControllerFunctionsFirst(lua_State* state) { s_controllerFunctionsBinder.RunFirst(state); }
