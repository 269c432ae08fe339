#include "engine/input/input_controller_functions.h"

#include <lua.hpp>
#include <optional>

#include "engine/app/environment.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_action_properties.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_enum_argument.h"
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
// The index is argument 2 (after self); its range is this frame's, checked
// once the adaptor has read it as a number.
CInputDeviceEvent GetEvent(lua_State* state, const CInputDevice& device, double /*index*/) {
  constexpr int kIndexPosition = 2;
  const int32_t count = device.GetEvents().GetCount();
  if (count == 0) {
    luaL_argerror(state, kIndexPosition, "event index out of range: the device has no events this frame");
  }
  const int64_t index = paLua::CheckIntegerIn(state, kIndexPosition, 1, count);
  return *device.GetEvents().At(static_cast<int32_t>(index - 1));
}

// device:touchGestureDetected(type): the device's gesture when it is of that
// type, else nil.
std::optional<CTouchGestureInfo> TouchGestureDetected(const CInputDevice& device, paTouchGestureTypeArgument type) {
  const auto* gesture = static_cast<const CTouchGestureInfo*>(device.GetTouchGesture());
  if (!device.IsConnected() || !gesture || gesture->type != type.value) return std::nullopt;
  return *gesture;
}

void AddDeviceMethods(lua_State* state) {
  paLua::RegisterInputDeviceFirst(state);
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::PushClassTable(paGetInputDeviceRecord(), state);
  const int table = lua_gettop(state);
  paLua::SetRawFunction(state, table, "getEvent", &paLua::Bind<&GetEvent>);
  paLua::SetRawFunction(state, table, "getChannel", &paLua::Bind<&GetChannelByName>);
  paLua::SetRawFunction(state, table, "getChannelRaw", &paLua::Bind<&GetChannelByName>);
  paLua::SetRawFunction(state, table, "isDown", &paLua::Bind<&IsDown>);
  paLua::SetRawFunction(state, table, "wasPressed", &paLua::Bind<&WasPressed>);
  paLua::SetRawFunction(state, table, "wasReleased", &paLua::Bind<&WasReleased>);
  paLua::SetRawFunction(state, table, "touchGestureDetected", &paLua::Bind<&TouchGestureDetected>);
  lua_pop(state, 1);
}

// initMappings(environment): the definition tables from its switches.
void InitMappings(lua_State* state, const paEnvironment& environment) {
  if (!paInputDefinitions::Init(environment.AsSwitchLookup())) {
    luaL_error(state, "initMappings: out of memory building the channel definitions");
  }
}

int InitDefaultInputMaps(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  paInputMap::ReadAllFromLua(state, 1);
  return 0;
}

bool GetUsingSwappedConfirm() { return paInputDefinitions::GetUsingSwappedConfirm(); }

// Any Lua value: its truth.
void SetUsingSwappedConfirm(bool swapped) { paInputDefinitions::SetUsingSwappedConfirm(swapped); }

// The map of that name, or nil.
paInputMap* GetDefaultInputMapForDevice(paString name) { return paInputMap::FindByName(name); }

void RegisterControllerFunctions(lua_State* state) {
  AddDeviceMethods(state);
  paLua::RegisterInputActionMapFirst(state);
  paLua::PushNamespaceTable(state, "NInputControllerFunctions");
  paLua::Namespace(state)
      .Function<&InitMappings>("initMappings")
      .Function("initActionProperties", &paInputActionProperties::ReadTableFunction)
      .Function("initDefaultInputMaps", &InitDefaultInputMaps)
      .Function<&GetUsingSwappedConfirm>("getUsingSwappedConfirm")
      .Function<&SetUsingSwappedConfirm>("setUsingSwappedConfirm")
      .Function<&GetDefaultInputMapForDevice>("getDefaultInputMapForDevice");
  lua_pop(state, 1);
}

paLuaBinder s_controllerFunctionsBinder(&RegisterControllerFunctions);

}  // namespace

void paLua::RegisterControllerFunctionsFirst(lua_State* state) { s_controllerFunctionsBinder.RunFirst(state); }
