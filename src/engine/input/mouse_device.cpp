#include "engine/input/mouse_device.h"

#include "engine/input/direct_input_pad.h"

CInputDeviceMousePC* CInputDeviceMousePC::Create(platform::DirectInputHandle input, const platform::Guid& instance,
                                                 platform::WindowHandle window) {
  platform::DiDeviceHandle device = nullptr;
  if (platform::Failed(platform::CreateDevice(input, instance, &device)) || device == nullptr) return nullptr;
  const bool configured =
      !platform::Failed(platform::SetDataFormat(device, platform::DiDataFormat::Mouse2)) &&
      platform::SetCooperativeLevel(device, window, platform::kDiSclNonExclusive | platform::kDiSclForeground) !=
          platform::kENotImpl;
  if (!configured) {
    platform::Release(device);
    return nullptr;
  }
  // A refused acquire (the window at the back) is retried by every poll.
  (void)platform::Acquire(device);
  return new CInputDeviceMousePC(device, window);
}

CInputDeviceMousePC::CInputDeviceMousePC(platform::DiDeviceHandle device, platform::WindowHandle window)
    : paPolledInputDevice(kMouseChannelCount, 2 * kMouseChannelCount), m_device(device), m_window(window) {}

CInputDeviceMousePC::~CInputDeviceMousePC() { platform::Release(m_device); }

bool CInputDeviceMousePC::IsWindowInFront() const {
  const platform::WindowHandle front = platform::GetForegroundWindow();
  for (platform::WindowHandle window = m_window; window != nullptr; window = platform::GetParentWindow(window)) {
    if (window == front) return true;
  }
  return false;
}

void CInputDeviceMousePC::Poll(int64_t /*elapsedMicroseconds*/) {
  float* values = Working();
  for (int32_t channel = 0; channel < kMouseChannelCount; ++channel) values[channel] = 0.0f;

  platform::DiMouseState2 state;
  if (platform::Failed(platform::GetDeviceState(m_device, sizeof(state), &state))) {
    (void)paReacquireDirectInputDevice(m_device);
    return;
  }

  const bool allowOutside = m_allowOutside.load(std::memory_order_relaxed);
  bool readFreely = allowOutside;
  platform::WindowPoint cursor;
  if (platform::GetCursorPos(&cursor)) {
    platform::WindowPoint client = cursor;
    if (platform::ScreenToClient(m_window, &client)) {
      values[paMouseChannel::X] = static_cast<float>(client.x);
      values[paMouseChannel::Y] = static_cast<float>(client.y);
    }
    bool outside = false;
    if (!allowOutside) {
      platform::WindowRect rect;
      outside = !(platform::GetWindowRect(m_window, &rect) && rect.left <= cursor.x && cursor.x <= rect.right &&
                  rect.top <= cursor.y && cursor.y <= rect.bottom);
    }
    readFreely = !outside && IsWindowInFront();
  }

  values[paMouseChannel::Wheel] = static_cast<float>(state.z);

  constexpr int32_t kButtonChannels[kButtonCount] = {paMouseChannel::Left, paMouseChannel::Right,
                                                     paMouseChannel::Middle};
  for (int32_t button = 0; button < kButtonCount; ++button) {
    // Outside (or behind), a button is followed only while it stays held, so
    // that its release is seen and a new press is not.
    const bool down = (readFreely || m_buttonDown[button]) && (state.buttons[button] & 0x80) != 0;
    m_buttonDown[button] = down;
    values[kButtonChannels[button]] = down ? 1.0f : 0.0f;
  }
  Publish();
}
