#include "engine/input/xinput_pad.h"

#include "platform/windows/xinput.h"

namespace {

// XInput's button bits and the pad channel each one drives.
struct ButtonChannel {
  uint16_t bit;
  EGamepadChannel channel;
};

constexpr ButtonChannel kButtons[] = {
    {platform::kXInputX, EGamepadChannel::FaceLeft},
    {platform::kXInputA, EGamepadChannel::FaceDown},
    {platform::kXInputB, EGamepadChannel::FaceRight},
    {platform::kXInputY, EGamepadChannel::FaceUp},
    {platform::kXInputLeftShoulder, EGamepadChannel::L1},
    {platform::kXInputRightShoulder, EGamepadChannel::R1},
    {platform::kXInputLeftThumb, EGamepadChannel::L3},
    {platform::kXInputRightThumb, EGamepadChannel::R3},
    {platform::kXInputBack, EGamepadChannel::Select},
    {platform::kXInputStart, EGamepadChannel::Start},
    {platform::kXInputDpadUp, EGamepadChannel::DpadUp},
    {platform::kXInputDpadRight, EGamepadChannel::DpadRight},
    {platform::kXInputDpadDown, EGamepadChannel::DpadDown},
    {platform::kXInputDpadLeft, EGamepadChannel::DpadLeft},
};

constexpr int32_t Index(EGamepadChannel channel) { return static_cast<int32_t>(channel); }

float Trigger(uint8_t value) {
  if (value <= CInputDevicePadXInput::kTriggerThreshold) return 0.0f;
  return static_cast<float>(value - CInputDevicePadXInput::kTriggerThreshold) * CInputDevicePadXInput::kTriggerScale;
}

}  // namespace

CInputDevicePadXInput::CInputDevicePadXInput(uint32_t userIndex)
    : CInputDevicePad(static_cast<int32_t>(userIndex)), m_userIndex(userIndex) {}

void CInputDevicePadXInput::Poll(int64_t /*elapsedMicroseconds*/) {
  float* values = Working();
  for (int32_t channel = 0; channel < kPadChannelCount; ++channel) values[channel] = 0.0f;

  // An empty slot costs nothing until a device change asks again.
  if (!IsConnected() && !m_refreshRequested.load(std::memory_order_relaxed)) return;

  platform::XInputState state;
  const bool read = platform::XInputGetState(m_userIndex, &state) == platform::kErrorSuccess;
  m_refreshRequested.store(false, std::memory_order_relaxed);
  SetConnected(read);
  // A pad that cannot be read keeps its last published values.
  if (!read) return;

  platform::XInputVibration vibration{GetLowMotorSpeed(), GetHighMotorSpeed()};
  (void)platform::XInputSetState(m_userIndex, &vibration);

  const platform::XInputGamepad& pad = state.gamepad;
  paShapeStick(pad.thumbLX, pad.thumbLY, kLeftDeadZone, 32767.0f, kLeftScale, values[Index(EGamepadChannel::LeftThumb_X)],
               values[Index(EGamepadChannel::LeftThumb_Y)]);
  paShapeStick(pad.thumbRX, pad.thumbRY, kRightDeadZone, 32767.0f, kRightScale,
               values[Index(EGamepadChannel::RightThumb_X)], values[Index(EGamepadChannel::RightThumb_Y)]);
  values[Index(EGamepadChannel::L2)] = Trigger(pad.leftTrigger);
  values[Index(EGamepadChannel::R2)] = Trigger(pad.rightTrigger);
  for (const ButtonChannel& button : kButtons) {
    values[Index(button.channel)] = (pad.buttons & button.bit) != 0 ? 1.0f : 0.0f;
  }
  Publish();
}
