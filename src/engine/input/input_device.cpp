#include "engine/input/input_device.h"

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
  if (!m_enabled) return false;
  for (const CInputDeviceEvent& event : m_events) {
    if (event.channel == channel && event.value == 0.0f) return true;
  }
  return false;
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
