#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/input/pad_device.h"
#include "platform/windows/direct_input.h"

// Pads read through DirectInput: any joystick or gamepad that is not an
// XInput pad, with a button layout chosen by its USB vendor and product and
// a constant-force effect for rumble.
//
//   CInputDevicePad* pad = paCreateInputPad(input, &instance, window, 0, list.count);
//   if (pad) list.Add(pad);                    // null: the device would not open
//
// Sticks arrive as -255..255 (the range set at creation) with a dead zone of
// 25; buttons (including L2 and R2) and the hat are digital. Rumble is all or
// nothing: full force while either motor speed is above 0, changed at most
// every 0.05 s. The pad re-acquires its device by itself, so a pad that
// comes back under the same instance reconnects without a device change.

// Which DirectInput button drives each pad channel (-1: none), and how the
// right stick's axes are arranged on the product.
struct paDirectInputPadLayout {
  int32_t buttons[128];
  bool swapRightStick;
  bool invertRightStick;
};

// The layout of a product, by the first word of its product GUID (vendor |
// product << 16); any product without its own layout gets the generic one.
paDirectInputPadLayout paGetDirectInputPadLayout(uint32_t productWord);

class CInputDevicePadDirectInput final : public CInputDevicePad {
 public:
  // Opens the device for `instance` exclusively on `window`, sets every axis
  // to -255..255 and prepares the rumble. Null when the device cannot be
  // made, given its data format or its axis ranges, or when the system has
  // no cooperative levels; the pad then stays out of the list.
  static CInputDevicePadDirectInput* Create(platform::DirectInputHandle input,
                                            const platform::DirectInputDeviceInstance& instance,
                                            platform::WindowHandle window, int32_t padIndex);
  ~CInputDevicePadDirectInput() override;

  void Poll(int64_t elapsedMicroseconds) override;
  bool IsXInput() const override { return false; }

  bool HasRumble() const { return m_effect != nullptr; }

  static constexpr int32_t kAxisRange = 255;
  static constexpr float kDeadZone = 25.0f;
  static constexpr float kStickScale = 0.004347826f;  // 1 / (255 - 25)
  static constexpr int32_t kFullForce = 10000;
  // The least time between two changes of the rumble force.
  static constexpr paTime kForceChangePeriod = paTime(50'000);

 private:
  CInputDevicePadDirectInput(const paDirectInputPadLayout& layout, platform::DiDeviceHandle device, int32_t padIndex);

  void UpdateRumble(int64_t elapsedMicroseconds);

  paDirectInputPadLayout m_layout;
  platform::DiDeviceHandle m_device;
  platform::DiEffectHandle m_effect = nullptr;
  // "InputThread" only: time left before the force may change again, and
  // the force last set.
  paTime m_forceTimer;
  int32_t m_lastForce = 0;
};

// A pad for the device list: an XInput pad in user slot `xinputUserIndex`
// when `instance` is null (the pads made to fill the four pad places, and
// devices the plug-and-play list names as XInput pads), otherwise a
// DirectInput pad whose pad index is 4 plus `deviceCount` (the devices
// already in the list), so it never equals an XInput slot. Null when the
// DirectInput pad cannot be made.
CInputDevicePad* paCreateInputPad(platform::DirectInputHandle input, const platform::DirectInputDeviceInstance* instance,
                                  platform::WindowHandle window, uint32_t xinputUserIndex, int32_t deviceCount);

// How many times a call that answers "input lost" is tried again. The
// system answers it while a device is being given back; bounded so that a
// device that keeps answering it cannot hold "InputThread" for ever.
inline constexpr int32_t kDirectInputReacquireTries = 16;

// Acquires the device, again while the answer is "input lost" (at most
// kDirectInputReacquireTries times), and answers the last result.
platform::HResult paReacquireDirectInputDevice(platform::DiDeviceHandle device);
