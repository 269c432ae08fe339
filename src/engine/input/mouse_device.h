#pragma once

#include <atomic>
#include <cstdint>

#include "engine/input/input_channels.h"
#include "engine/input/polled_input_device.h"
#include "platform/windows/direct_input.h"

// The mouse, read through DirectInput on "InputThread": 6 channels
// (paMouseChannel): the cursor in the window's client pixels, the wheel
// movement since the previous poll, and the left, right and middle buttons.
//
//   CInputDeviceMousePC* mouse = CInputDeviceMousePC::Create(input, instance, window);
//   mouse->AllowMouseOutsideScreenBounds(true);   // clicks outside count too
//
// Buttons count only while the cursor is over the window and the window (or
// a window above it) is in front; a button held when the cursor leaves
// still reads until it is released, so a drag out of the window ends with
// its release. With a null window the cursor is always outside: buttons are
// never pressed, only released.
class CInputDeviceMousePC final : public paPolledInputDevice {
 public:
  // Opens the DirectInput device of `instance`, shared and in the
  // foreground of `window`. Null when the device cannot be made or given its
  // data format, or when the system has no cooperative levels.
  static CInputDeviceMousePC* Create(platform::DirectInputHandle input, const platform::Guid& instance,
                                     platform::WindowHandle window);
  ~CInputDeviceMousePC() override;

  EDeviceType GetType() const override { return EDeviceType::Mouse; }
  void Poll(int64_t elapsedMicroseconds) override;
  bool IsConnected() const override { return true; }
  // Set on the main thread, read by the poll.
  void AllowMouseOutsideScreenBounds(bool allow) override { m_allowOutside.store(allow, std::memory_order_relaxed); }

 private:
  static constexpr int32_t kButtonCount = 3;

  CInputDeviceMousePC(platform::DiDeviceHandle device, platform::WindowHandle window);

  // Whether the window or one of its parents is the foreground window.
  bool IsWindowInFront() const;

  platform::DiDeviceHandle m_device;
  platform::WindowHandle m_window;
  std::atomic<bool> m_allowOutside{false};
  // "InputThread" only: each button's value at the last poll that read.
  bool m_buttonDown[kButtonCount] = {};
};
