#include "engine/input/keyboard_device.h"

#include <cstdint>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/containers/vector.h"
#include "engine/input/keyboard_channel_names.h"
#include "platform/windows/raw_input.h"
#include "platform/windows/window_messages.h"

CInputDeviceKeyboardPC::CInputDeviceKeyboardPC(CSystemEventManager& handlers)
    : CInputDevice(kKeyboardChannelCount, kEventReserve), m_handlers(handlers) {
  m_handlerSlot = m_handlers.RegisterHandler(&OnSystemEvent, this);
  for (int16_t& channel : m_keyChannels) channel = -1;
  for (const paVirtualKeyChannel& key : paVirtualKeyChannels()) m_keyChannels[key.virtualKey] = key.channel;
  m_keyboardsAtStart = paCountRawKeyboards();
}

CInputDeviceKeyboardPC::~CInputDeviceKeyboardPC() { m_handlers.UnregisterHandler(m_handlerSlot); }

int32_t CInputDeviceKeyboardPC::GetKeyChannel(uint64_t virtualKey) const {
  return virtualKey < kVirtualKeyCount ? m_keyChannels[virtualKey] : -1;
}

void CInputDeviceKeyboardPC::RefreshConnectionStatus() { m_connected = paCountRawKeyboards() >= m_keyboardsAtStart; }

void CInputDeviceKeyboardPC::ClearChannels() {
  if (!m_enabled) return;
  const int32_t count = m_channels.GetCount();
  for (int32_t channel = 0; channel < count; ++channel) {
    if (m_channels[channel] != 0.0f) SetKey(channel, 0.0f);
  }
}

void CInputDeviceKeyboardPC::SetKey(int32_t channel, float value) {
  // Beyond the reserve the list doubles; a heap that refuses even that
  // stops the program, as any container of the engine's own would.
  m_events.PushBackOrStop(CInputDeviceEvent{paTime::CurrentTime(), channel, value});
  m_channels[channel] = value;
}

void CInputDeviceKeyboardPC::OnSystemEvent(uint64_t /*category*/, uint32_t code, void* self,
                                           paMemorySerialiser& event) {
  auto& keyboard = *static_cast<CInputDeviceKeyboardPC*>(self);
  switch (code) {
    case platform::kWmSetFocus:
      keyboard.m_focused = true;
      return;
    case platform::kWmKillFocus:
      keyboard.ClearChannels();
      keyboard.m_focused = false;
      return;
    case platform::kWmKeyDown:
    case platform::kWmSysKeyDown:
    case platform::kWmKeyUp:
    case platform::kWmSysKeyUp: {
      platform::WindowMessage message;
      if (!event.SerialiseBytes(&message, sizeof(message))) return;
      keyboard.OnKeyMessage(code, message.wParam, message.lParam);
      return;
    }
    default:
      return;
  }
}

void CInputDeviceKeyboardPC::OnKeyMessage(uint32_t code, uint64_t virtualKey, int64_t flags) {
  if (!m_focused) return;
  const bool down = code == platform::kWmKeyDown || code == platform::kWmSysKeyDown;
  // Auto-repeat of a key already down.
  if (down && (flags & platform::kKeyWasDownBit) != 0) return;
  const int32_t channel = GetKeyChannel(virtualKey);
  if (channel < 0) return;
  SetKey(channel, down ? 1.0f : 0.0f);
}

int32_t paCountRawKeyboards() {
  const uint32_t count = platform::GetRawInputDeviceCount();
  if (count == 0 || count > static_cast<uint32_t>(INT32_MAX)) return 0;
  paVector<uint32_t> types;
  if (!types.Resize(static_cast<int32_t>(count))) return 0;
  const uint32_t read = platform::GetRawInputDeviceTypes(types.GetData(), count);
  if (read == platform::kRawInputListError) return 0;
  int32_t keyboards = 0;
  for (uint32_t i = 0; i < read && i < count; ++i) {
    if (types[static_cast<int32_t>(i)] == platform::kRimTypeKeyboard) ++keyboards;
  }
  return keyboards;
}
