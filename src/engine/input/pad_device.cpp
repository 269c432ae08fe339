#include "engine/input/pad_device.h"

#include <cmath>

namespace {

uint16_t MotorSpeedBits(float speed) {
  // !(speed > 0) also catches NaN.
  if (!(speed > 0.0f)) return 0;
  if (speed >= 1.0f) return 65535;
  return static_cast<uint16_t>(speed * 65535.0f);
}

}  // namespace

CInputDevicePad::CInputDevicePad(int32_t padIndex)
    : paPolledInputDevice(kPadChannelCount, kEventReserve), m_padIndex(padIndex) {}

void CInputDevicePad::SetMotorSpeeds(float low, float high) {
  m_lowMotorSpeed.store(MotorSpeedBits(low), std::memory_order_relaxed);
  m_highMotorSpeed.store(MotorSpeedBits(high), std::memory_order_relaxed);
}

void CInputDevicePad::BeforePublish() {
  float* values = Working();
  constexpr int32_t kLeftX = static_cast<int32_t>(EGamepadChannel::LeftThumb_X);
  constexpr int32_t kLeftY = static_cast<int32_t>(EGamepadChannel::LeftThumb_Y);
  constexpr int32_t kLeftXY = static_cast<int32_t>(EGamepadChannel::LeftThumb_XY);
  constexpr int32_t kRightX = static_cast<int32_t>(EGamepadChannel::RightThumb_X);
  constexpr int32_t kRightY = static_cast<int32_t>(EGamepadChannel::RightThumb_Y);
  constexpr int32_t kRightXY = static_cast<int32_t>(EGamepadChannel::RightThumb_XY);
  values[kLeftXY] = std::sqrt(values[kLeftX] * values[kLeftX] + values[kLeftY] * values[kLeftY]);
  values[kRightXY] = std::sqrt(values[kRightX] * values[kRightX] + values[kRightY] * values[kRightY]);
}

void paShapeStick(float x, float y, float deadZone, float maximum, float scale, float& outX, float& outY) {
  const float magnitude = std::sqrt(x * x + y * y);
  if (magnitude > deadZone) {
    const float past = (std::fmin(magnitude, maximum) - deadZone) * scale;
    outX = x / magnitude * past;
    outY = y / magnitude * past;
  } else {
    outX = 0.0f;
    outY = 0.0f;
  }
}
