#pragma once

#include <cstdint>

#include "engine/input/device_type.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_device.h"
#include "engine/input/touch_gesture.h"

// A connected pad (controller index 1) that reports the touch gesture a test
// sets, as touch devices of other platforms do.
class paGesturePad final : public CInputDevice {
 public:
  paGesturePad() : CInputDevice(kPadChannelCount, 0) {}
  EDeviceType GetType() const override { return EDeviceType::Pad; }
  void Latch() override {}
  void Poll(int64_t) override {}
  bool IsConnected() const override { return true; }
  int32_t GetControllerIndex() const override { return 1; }
  bool HasTouchGesture() const override { return true; }
  const CTouchGestureInfo* GetTouchGesture() const override { return &gesture; }

  CTouchGestureInfo gesture;
};
