#pragma once

#include <cstdint>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/time.h"
#include "engine/input/input_device.h"

// A device whose values, events and connection a test sets directly on the
// main thread: no polling, no latch.
//
//   paScriptedInputDevice pad(EDeviceType::Pad, kPadChannelCount, 0);
//   pad.Change(7, 1.0f);      // the value and its event, as a latch would leave them
//   pad.NewFrame();           // the next frame: values kept, events gone
class paScriptedInputDevice final : public CInputDevice {
 public:
  paScriptedInputDevice(EDeviceType type, int32_t channelCount, int32_t controllerIndex = -1)
      : CInputDevice(channelCount, 2 * channelCount), m_type(type), m_controllerIndex(controllerIndex) {}

  EDeviceType GetType() const override { return m_type; }
  void Latch() override {}
  void Poll(int64_t /*elapsedMicroseconds*/) override {}
  bool IsConnected() const override { return m_connected; }
  int32_t GetControllerIndex() const override { return m_controllerIndex; }

  // The channel's value, with no event; channels outside the device are
  // ignored.
  void SetValue(int32_t channel, float value) {
    if (float* slot = m_channels.At(channel)) *slot = value;
  }
  // The value and this frame's event for it.
  void Change(int32_t channel, float value, paTime time = paTime{}) {
    SetValue(channel, value);
    if (!m_events.PushBack({time, channel, value})) paFatalStop();
  }
  void NewFrame() { m_events.Clear(); }
  void SetConnected(bool connected) { m_connected = connected; }

 private:
  EDeviceType m_type;
  int32_t m_controllerIndex;
  bool m_connected = true;
};
