#include "engine/input/direct_input_pad.h"

#include "engine/input/xinput_pad.h"

namespace {

constexpr uint32_t ProductWord(uint16_t vendor, uint16_t product) {
  return static_cast<uint32_t>(vendor) | static_cast<uint32_t>(product) << 16;
}

constexpr int32_t kFirstButtonChannel = static_cast<int32_t>(EGamepadChannel::FaceLeft);
constexpr int32_t kButtonChannelCount = 12;  // FaceLeft (6) to Start (17)

// One product's buttons for channels 6-17, in channel order: FaceLeft,
// FaceDown, FaceRight, FaceUp, L1, R1, L2, R2, L3, R3, Select, Start.
struct ProductLayout {
  uint32_t productWord;
  int8_t buttons[kButtonChannelCount];
  bool swapRightStick;
  bool invertRightStick;
};

constexpr ProductLayout kProductLayouts[] = {
    {ProductWord(0x054C, 0x05C4), {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}, false, false},
    {ProductWord(0x054C, 0x09CC), {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}, false, false},
    {ProductWord(0x7A3D, 0x0303), {2, 0, 1, 3, 4, 5, 6, 7, 10, 11, 8, 9}, false, false},
    {ProductWord(0x0F30, 0x0110), {0, 2, 3, 1, 4, 6, 5, 7, 10, 11, 8, 9}, true, true},
};
constexpr ProductLayout kGenericLayout = {0, {3, 2, 1, 0, 4, 5, 6, 7, 10, 11, 8, 9}, false, false};

constexpr int32_t Index(EGamepadChannel channel) { return static_cast<int32_t>(channel); }

bool SetAxisRange(uint32_t objectId, void* context) {
  const auto device = static_cast<platform::DiDeviceHandle>(context);
  const platform::HResult result = platform::SetAxisRange(device, objectId, -CInputDevicePadDirectInput::kAxisRange,
                                                          CInputDevicePadDirectInput::kAxisRange);
  // The first axis that refuses ends the walk; the pad is still made.
  return !platform::Failed(result);
}

// The hat's direction channel for a reading in hundredths of a degree
// clockwise from up; -1 when centred or beyond a full turn.
int32_t HatChannel(uint32_t hat) {
  if ((hat & 0xFFFFu) == 0xFFFFu) return -1;
  if (hat > 36000) return -1;
  if (hat >= 31500 || hat < 4500) return Index(EGamepadChannel::DpadUp);
  if (hat < 13500) return Index(EGamepadChannel::DpadRight);
  if (hat < 22500) return Index(EGamepadChannel::DpadDown);
  return Index(EGamepadChannel::DpadLeft);
}

}  // namespace

paDirectInputPadLayout paGetDirectInputPadLayout(uint32_t productWord) {
  const ProductLayout* chosen = &kGenericLayout;
  for (const ProductLayout& layout : kProductLayouts) {
    if (layout.productWord == productWord) chosen = &layout;
  }
  paDirectInputPadLayout layout;
  for (int32_t& button : layout.buttons) button = -1;
  for (int32_t i = 0; i < kButtonChannelCount; ++i) layout.buttons[kFirstButtonChannel + i] = chosen->buttons[i];
  layout.swapRightStick = chosen->swapRightStick;
  layout.invertRightStick = chosen->invertRightStick;
  return layout;
}

platform::HResult paReacquireDirectInputDevice(platform::DiDeviceHandle device) {
  platform::HResult result = platform::Acquire(device);
  for (int32_t tries = 1; result == platform::kDiErrInputLost && tries < kDirectInputReacquireTries; ++tries) {
    result = platform::Acquire(device);
  }
  return result;
}

CInputDevicePadDirectInput* CInputDevicePadDirectInput::Create(platform::DirectInputHandle input,
                                                               const platform::DirectInputDeviceInstance& instance,
                                                               platform::WindowHandle window, int32_t padIndex) {
  const paDirectInputPadLayout layout = paGetDirectInputPadLayout(instance.product.data1);
  platform::DiDeviceHandle device = nullptr;
  if (platform::Failed(platform::CreateDevice(input, instance.instance, &device)) || device == nullptr) return nullptr;
  const bool configured =
      !platform::Failed(platform::SetDataFormat(device, platform::DiDataFormat::Joystick2)) &&
      platform::SetCooperativeLevel(device, window, platform::kDiSclExclusive | platform::kDiSclForeground) !=
          platform::kENotImpl &&
      !platform::Failed(platform::EnumAxes(device, &SetAxisRange, device));
  if (!configured) {
    platform::Release(device);
    return nullptr;
  }
  // Not acquired yet (another program has the device, the window is at the
  // back): the first poll acquires it again.
  (void)platform::Acquire(device);

  auto* pad = new CInputDevicePadDirectInput(layout, device, padIndex);
  // Rumble is optional: a pad without force feedback stores its motor speeds
  // and ignores them.
  platform::DiEffectHandle effect = nullptr;
  if (!platform::Failed(platform::CreateConstantForceEffect(device, &effect)) && effect != nullptr) {
    pad->m_effect = effect;
    (void)platform::StartEffect(effect);
  }
  return pad;
}

CInputDevicePadDirectInput::CInputDevicePadDirectInput(const paDirectInputPadLayout& layout,
                                                       platform::DiDeviceHandle device, int32_t padIndex)
    : CInputDevicePad(padIndex), m_layout(layout), m_device(device) {}

CInputDevicePadDirectInput::~CInputDevicePadDirectInput() {
  if (m_effect != nullptr) {
    (void)platform::StopEffect(m_effect);
    platform::Release(m_effect);
  }
  (void)platform::Unacquire(m_device);
  platform::Release(m_device);
}

void CInputDevicePadDirectInput::Poll(int64_t elapsedMicroseconds) {
  float* values = Working();
  for (int32_t channel = 0; channel < kPadChannelCount; ++channel) values[channel] = 0.0f;
  // All zero: what the pad reads when another program holds the device.
  platform::DiJoyState2 state;
  for (uint32_t& hat : state.pov) hat = 0;

  bool otherHasPriority = false;
  platform::HResult result = platform::Poll(m_device);
  if (platform::Failed(result)) {
    result = paReacquireDirectInputDevice(m_device);
    // Another program holds the device exclusively: the pad stays connected
    // and reads at rest until it is given back.
    otherHasPriority = result == platform::kEAccessDenied;
    // Losing the device stopped the effect.
    if (m_effect != nullptr) (void)platform::StartEffect(m_effect);
    if (platform::Failed(result) && !otherHasPriority) {
      SetConnected(false);
      return;
    }
  }
  if (platform::Failed(platform::GetDeviceState(m_device, sizeof(state), &state)) && !otherHasPriority) {
    SetConnected(false);
    return;
  }
  SetConnected(true);

  // DirectInput's y axes grow downwards; the pad's grow upwards.
  paShapeStick(static_cast<float>(state.x), -static_cast<float>(state.y), kDeadZone, static_cast<float>(kAxisRange),
               kStickScale, values[Index(EGamepadChannel::LeftThumb_X)], values[Index(EGamepadChannel::LeftThumb_Y)]);
  float rightX = 0.0f;
  float rightY = 0.0f;
  paShapeStick(static_cast<float>(state.z), -static_cast<float>(state.rz), kDeadZone, static_cast<float>(kAxisRange),
               kStickScale, rightX, rightY);
  if (m_layout.invertRightStick) {
    rightX = -rightX;
    rightY = -rightY;
  }
  values[Index(m_layout.swapRightStick ? EGamepadChannel::RightThumb_Y : EGamepadChannel::RightThumb_X)] = rightX;
  values[Index(m_layout.swapRightStick ? EGamepadChannel::RightThumb_X : EGamepadChannel::RightThumb_Y)] = rightY;

  for (int32_t i = 0; i < kButtonChannelCount; ++i) {
    const int32_t channel = kFirstButtonChannel + i;
    const int32_t button = m_layout.buttons[channel];
    if (button >= 0 && button < 128 && (state.buttons[button] & 0x80) != 0) values[channel] = 1.0f;
  }

  if (!otherHasPriority) {
    const int32_t hat = HatChannel(state.pov[0]);
    if (hat >= 0) values[hat] = 1.0f;
  }

  UpdateRumble(elapsedMicroseconds);
  Publish();
}

void CInputDevicePadDirectInput::UpdateRumble(int64_t elapsedMicroseconds) {
  m_forceTimer -= paTime(elapsedMicroseconds);
  if (!IsConnected() || m_forceTimer.GetMicroseconds() > 0) return;
  const int32_t force = (GetLowMotorSpeed() != 0 || GetHighMotorSpeed() != 0) ? kFullForce : 0;
  if (force == m_lastForce || m_effect == nullptr) return;
  (void)platform::SetEffectMagnitudeAndStart(m_effect, force);
  m_forceTimer = kForceChangePeriod;
  m_lastForce = force;
}

CInputDevicePad* paCreateInputPad(platform::DirectInputHandle input, const platform::DirectInputDeviceInstance* instance,
                                  platform::WindowHandle window, uint32_t xinputUserIndex, int32_t deviceCount) {
  if (instance == nullptr) return new CInputDevicePadXInput(xinputUserIndex);
  return CInputDevicePadDirectInput::Create(input, *instance, window, 4 + deviceCount);
}
