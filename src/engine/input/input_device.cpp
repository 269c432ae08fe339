#include "engine/input/input_device.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"

CInputDevice::CInputDevice(int32_t channelCount, int32_t eventReserve) {
  // The channel values are the device's fixed shape: without them the
  // device cannot answer any read, so a refused block stops the program.
  if (!m_channels.Resize(channelCount > 0 ? channelCount : 0)) paFatalStop();
  if (eventReserve > 0 && !m_events.Reserve(eventReserve)) paFatalStop();
}

CInputDevice::~CInputDevice() = default;

void CInputDevice::GetControllerInfo(CInputControllerInfo& info) const {
  info = CInputControllerInfo::MakeEmpty();
  info.type = GetType();
  info.controllerIndex = GetControllerIndex();
  info.localUser = -1;
}

void CInputDevice::ClearChannels() {
  for (float& value : m_channels) value = 0.0f;
}

void CInputDevice::ClearEvents() { m_events.Clear(); }

float CInputDevice::GetChannel(int32_t channel) const {
  const float* value = m_channels.At(channel);
  return value ? *value : 0.0f;
}

bool CInputDevice::HasReleaseEvent(int32_t channel) const {
  return m_enabled && HasEvent(channel, [](float value) { return value == 0.0f; });
}

const char* CInputDevice::GetInputMapKey() const {
  if (IsRemotePlayVita()) return "Vita";
  if (m_configuration == 8) return "Joycon_SingleLeft";
  if (m_configuration == 16) return "Joycon_SingleRight";
  switch (GetType()) {
    case EDeviceType::Mouse:
      return "Mouse";
    case EDeviceType::Keyboard:
      return "Keyboard";
    case EDeviceType::Pad:
      return "Gamepad";
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// Lua classes "CInputDevice" (a reference: the device manager owns devices)
// and "CInputDeviceEvent" (a copy).

namespace {

constinit paLuaClassRecord s_deviceRecord;
constinit paLuaClassRecord s_deviceEventRecord;

int32_t GetEventCount(const CInputDevice& device) { return device.GetEvents().GetCount(); }

// The configuration as an "EGamepadConfiguration" value when that enum is
// registered, else as its number.
int GetGamePadConfiguration(lua_State* state) {
  const CInputDevice& device = paLuaStack<CInputDevice&>::Get(state, 1);
  const int32_t configuration = device.GetConfiguration();
  lua_getglobal(state, "EGamepadConfiguration");
  if (lua_istable(state, -1)) {
    lua_rawgeti(state, -1, configuration);
    if (!lua_isnil(state, -1)) return 1;
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  lua_pushinteger(state, configuration);
  return 1;
}

CInputControllerInfo GetControllerInfo(const CInputDevice& device) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  device.GetControllerInfo(info);
  return info;
}

const char* GetInputMapKey(const CInputDevice& device) { return device.GetInputMapKey(); }
bool IsEnabled(const CInputDevice& device) { return device.IsEnabled(); }
void SetEnabled(CInputDevice& device, bool enabled) { device.SetEnabled(enabled); }

void RegisterInputDevice(lua_State* state) {
  paLua::ReferenceClass<CInputDevice>(state, &s_deviceRecord, "CInputDevice")
      .Method<&CInputDevice::IsConnected>("connected")
      .Method<&CInputDevice::RefreshConnectionStatus>("refreshConnectionStatus")
      .Method<&CInputDevice::IsRemotePlayVita>("isRemotePlayVita")
      .Method<&GetEventCount>("getEventCount")
      .Method<&CInputDevice::SetControllerColour>("setControllerColour")
      .Method<&CInputDevice::ResetControllerColour>("resetControllerColour")
      .Method("getGamePadConfiguration", &GetGamePadConfiguration)
      .Method<&CInputDevice::AllowMouseOutsideScreenBounds>("allowMouseOutsideScreenBounds")
      .Property<&GetControllerInfo>("controllerInfo")
      .Property<&GetInputMapKey>("inputMapKey")
      .Property<&IsEnabled, &SetEnabled>("enabled")
      .End();
}

paTime GetEventTime(const CInputDeviceEvent& event) { return event.eventTime; }
int32_t GetEventChannel(const CInputDeviceEvent& event) { return event.channel; }
float GetEventValue(const CInputDeviceEvent& event) { return event.value; }

void RegisterInputDeviceEvent(lua_State* state) {
  paLua::ValueClass<CInputDeviceEvent>(state, &s_deviceEventRecord, "CInputDeviceEvent")
      .Property<&GetEventTime>("eventTime")
      .Property<&GetEventChannel>("channel")
      .Property<&GetEventValue>("value")
      .End();
}

paLuaBinder s_deviceBinder(&RegisterInputDevice);
paLuaBinder s_deviceEventBinder(&RegisterInputDeviceEvent);

}  // namespace

paLuaClassRecord* paGetInputDeviceRecord() { return &s_deviceRecord; }
paLuaClassRecord* paGetInputDeviceEventRecord() { return &s_deviceEventRecord; }
void paLua::RegisterInputDeviceFirst(lua_State* state) { s_deviceBinder.RunFirst(state); }
