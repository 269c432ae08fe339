#pragma once

#include <atomic>
#include <cstdint>

#include "engine/input/input_channels.h"
#include "engine/input/polled_input_device.h"

// A game pad polled on "InputThread": 36 channels (EGamepadChannel), two
// rumble motors and a pad index. The back ends (xinput_pad.h,
// direct_input_pad.h) fill the working block from their system's state; the
// stick magnitudes (channels 2 and 5) are derived here just before each
// publish, so every back end reports them alike.
//
//   pad->SetMotorSpeeds(0.5f, 0.0f);           // main thread; the next poll sends them
//   if (pad->IsConnected()) float a = pad->GetChannel(7);
//
// The motor speeds and the connected flag cross threads (set on one, read on
// the other), so they are relaxed atomics: a poll may see one new and one
// old speed for one pass, which the rumble tolerates.
class CInputDevicePad : public paPolledInputDevice {
 public:
  EDeviceType GetType() const override { return EDeviceType::Pad; }
  bool IsConnected() const override { return m_connected.load(std::memory_order_relaxed); }
  int32_t GetControllerIndex() const override { return m_padIndex; }
  // Stores each speed as 16 bits (speed x 65535, truncated); the next poll
  // uses them. Speeds are held to 0..1 first (NaN counts as 0), since a
  // float outside the 16-bit range has no defined conversion.
  void SetMotorSpeeds(float low, float high) override;
  // Whether the pad is read through XInput (a user slot 0-3) rather than
  // DirectInput.
  virtual bool IsXInput() const = 0;

  uint16_t GetLowMotorSpeed() const { return m_lowMotorSpeed.load(std::memory_order_relaxed); }
  uint16_t GetHighMotorSpeed() const { return m_highMotorSpeed.load(std::memory_order_relaxed); }

 protected:
  // Events reserved: twice the channel count, so a frame's latch does not
  // allocate.
  static constexpr int32_t kEventReserve = 2 * kPadChannelCount;

  explicit CInputDevicePad(int32_t padIndex);

  void BeforePublish() override;
  void SetConnected(bool connected) { m_connected.store(connected, std::memory_order_relaxed); }

 private:
  std::atomic<uint16_t> m_lowMotorSpeed{0};
  std::atomic<uint16_t> m_highMotorSpeed{0};
  int32_t m_padIndex = -1;
  std::atomic<bool> m_connected{false};
};

// The stick shaping both back ends share: a radial dead zone, then the
// distance past it scaled so that `maximum` reads 1. Writes (x, y) / m x
// scale into `outX`, `outY`, or 0 and 0 inside the dead zone.
void paShapeStick(float x, float y, float deadZone, float maximum, float scale, float& outX, float& outY);
