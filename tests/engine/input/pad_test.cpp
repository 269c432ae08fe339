#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/input/direct_input_pad.h"
#include "engine/input/input_channels.h"
#include "engine/input/xinput_pad.h"
#include "platform/windows/direct_input.h"
#include "platform/windows/xinput.h"

namespace {

constexpr int32_t Ch(EGamepadChannel channel) { return static_cast<int32_t>(channel); }

// The channels a pad drives from buttons, sticks and the hat: every one
// but those named must read 0.
void ExpectOnlyChannels(const CInputDevice& pad, std::initializer_list<std::pair<int32_t, float>> expected) {
  for (int32_t channel = 0; channel < kPadChannelCount; ++channel) {
    float want = 0.0f;
    for (const auto& [c, v] : expected) {
      if (c == channel) want = v;
    }
    EXPECT_NEAR(pad.GetChannel(channel), want, 1e-5f) << "channel " << channel;
  }
}

// ---------------------------------------------------------------------------
// XInput

class XInputPadTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetXInput(); }
  void TearDown() override { platform::ResetXInput(); }

  // Puts `state` in slot 0, polls and latches the pad.
  void Read(const platform::XInputGamepad& state) {
    platform::ConnectXInputPad(0, state);
    pad.Poll(5000);
    pad.Latch();
  }

  CInputDevicePadXInput pad{0};
};

TEST_F(XInputPadTest, SticksAndTriggersPassTheirDeadZonesAndReachOne) {
  struct Case {
    int16_t lx, ly, rx, ry;
    uint8_t lt, rt;
    std::initializer_list<std::pair<int32_t, float>> channels;
  };
  const float diagonal = (std::sqrt(2.0f) * 20000.0f - 7849.0f) / 24918.0f;
  const Case cases[] = {
      {7849, 0, 0, 0, 0, 0, {}},                                                        // on the dead zone
      {32767, 0, 0, 0, 0, 0, {{0, 1.0f}, {2, 1.0f}}},                                   // full right
      {20000, 0, 0, 0, 0, 0, {{0, 0.48764f}, {2, 0.48764f}}},                           // part way
      {0, -32768, 0, 0, 0, 0, {{1, -1.0f}, {2, 1.0f}}},                                 // beyond full: held to 1
      {20000, 20000, 0, 0, 0, 0, {{0, diagonal / std::sqrt(2.0f)}, {1, diagonal / std::sqrt(2.0f)}, {2, diagonal}}},
      {0, 0, 8689, 0, 0, 0, {}},                                                        // right dead zone is larger
      {0, 0, 8000, 0, 0, 0, {}},                                                        // outside the left's, inside the right's
      {0, 0, 0, 32767, 0, 0, {{4, 1.0f}, {5, 1.0f}}},
      {0, 0, 0, 0, 30, 255, {{Ch(EGamepadChannel::R2), 1.0f}}},                         // 30 is still at rest
      {0, 0, 0, 0, 31, 0, {{Ch(EGamepadChannel::L2), 1.0f / 225.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly << " " << c.rx << "," << c.ry << " " << int(c.lt) << ","
                                    << int(c.rt));
    platform::XInputGamepad state;
    state.thumbLX = c.lx;
    state.thumbLY = c.ly;
    state.thumbRX = c.rx;
    state.thumbRY = c.ry;
    state.leftTrigger = c.lt;
    state.rightTrigger = c.rt;
    Read(state);
    ExpectOnlyChannels(pad, c.channels);
  }
}

TEST_F(XInputPadTest, EachButtonBitDrivesItsOwnChannel) {
  const std::pair<uint16_t, EGamepadChannel> buttons[] = {
      {platform::kXInputX, EGamepadChannel::FaceLeft},       {platform::kXInputA, EGamepadChannel::FaceDown},
      {platform::kXInputB, EGamepadChannel::FaceRight},      {platform::kXInputY, EGamepadChannel::FaceUp},
      {platform::kXInputLeftShoulder, EGamepadChannel::L1},  {platform::kXInputRightShoulder, EGamepadChannel::R1},
      {platform::kXInputLeftThumb, EGamepadChannel::L3},     {platform::kXInputRightThumb, EGamepadChannel::R3},
      {platform::kXInputBack, EGamepadChannel::Select},      {platform::kXInputStart, EGamepadChannel::Start},
      {platform::kXInputDpadUp, EGamepadChannel::DpadUp},    {platform::kXInputDpadRight, EGamepadChannel::DpadRight},
      {platform::kXInputDpadDown, EGamepadChannel::DpadDown}, {platform::kXInputDpadLeft, EGamepadChannel::DpadLeft},
  };
  for (const auto& [bit, channel] : buttons) {
    SCOPED_TRACE(Ch(channel));
    platform::XInputGamepad state;
    state.buttons = bit;
    Read(state);
    ExpectOnlyChannels(pad, {{Ch(channel), 1.0f}});
  }
}

TEST_F(XInputPadTest, PressAndReleaseBetweenLatchesAreTwoEvents) {
  platform::XInputGamepad state;
  state.buttons = platform::kXInputA;
  platform::ConnectXInputPad(0, state);
  pad.Poll(5000);
  platform::ConnectXInputPad(0, platform::XInputGamepad{});
  pad.Poll(5000);
  pad.Latch();
  ASSERT_EQ(pad.GetEvents().GetCount(), 2);
  EXPECT_EQ(pad.GetEvents()[0].channel, Ch(EGamepadChannel::A));
  EXPECT_EQ(pad.GetEvents()[0].value, 1.0f);
  EXPECT_EQ(pad.GetEvents()[1].value, 0.0f);
  EXPECT_EQ(pad.GetChannel(Ch(EGamepadChannel::A)), 0.0f);
}

TEST_F(XInputPadTest, AnEmptySlotIsReadAgainOnlyAfterARefresh) {
  EXPECT_FALSE(pad.IsConnected());
  pad.Poll(5000);  // the read requested at construction
  EXPECT_EQ(platform::CountXInputReads(0), 1u);
  EXPECT_FALSE(pad.IsConnected());

  platform::XInputGamepad state;
  state.buttons = platform::kXInputStart;
  platform::ConnectXInputPad(0, state);
  for (int i = 0; i < 3; ++i) pad.Poll(5000);
  EXPECT_EQ(platform::CountXInputReads(0), 1u) << "a disconnected pad costs no read";
  EXPECT_FALSE(pad.IsConnected());

  pad.RefreshConnectionStatus();
  pad.Poll(5000);
  pad.Latch();
  EXPECT_EQ(platform::CountXInputReads(0), 2u);
  EXPECT_TRUE(pad.IsConnected());
  EXPECT_EQ(pad.GetChannel(Ch(EGamepadChannel::Start)), 1.0f);

  // Connected pads are read every pass; a lost pad keeps its last values.
  platform::DisconnectXInputPad(0);
  pad.Poll(5000);
  pad.Poll(5000);
  pad.Latch();
  EXPECT_EQ(platform::CountXInputReads(0), 3u);
  EXPECT_FALSE(pad.IsConnected());
  EXPECT_EQ(pad.GetChannel(Ch(EGamepadChannel::Start)), 1.0f);
}

TEST_F(XInputPadTest, MotorSpeedsReachTheSlotAsSixteenBits) {
  struct Case {
    float low, high;
    uint16_t lowBits, highBits;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 32767, 65535},
      {0.2f, 0.0f, 13107, 0},
      {2.0f, -1.0f, 65535, 0},  // held to 0..1
      {std::numeric_limits<float>::quiet_NaN(), 0.25f, 0, 16383},
  };
  platform::ConnectXInputPad(0, platform::XInputGamepad{});
  for (const Case& c : cases) {
    pad.SetMotorSpeeds(c.low, c.high);
    pad.Poll(5000);
    const platform::XInputVibration sent = platform::GetXInputVibration(0);
    EXPECT_EQ(sent.leftMotorSpeed, c.lowBits) << c.low;
    EXPECT_EQ(sent.rightMotorSpeed, c.highBits) << c.high;
  }
}

TEST(XInputPadInfo, ControllerInfoIsAPadWithItsSlot) {
  CInputDevicePadXInput pad(3);
  CInputControllerInfo info;
  pad.GetControllerInfo(info);
  EXPECT_EQ(info.type, EDeviceType::Pad);
  EXPECT_EQ(info.controllerIndex, 3);
  EXPECT_EQ(info.localUser, -1);
  EXPECT_TRUE(pad.IsXInput());
  EXPECT_STREQ(pad.GetInputMapKey(), "Gamepad");
}

// ---------------------------------------------------------------------------
// DirectInput

class DirectInputPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetDirectInput();
    ASSERT_EQ(platform::DirectInput8Create(&input), platform::kDiOk);
  }
  void TearDown() override {
    platform::Release(input);
    EXPECT_EQ(platform::CountOpenDirectInputObjects(), 0u) << "every device and effect is released";
    platform::ResetDirectInput();
  }

  // Attaches a pad of the product and makes the engine's pad for it.
  std::unique_ptr<CInputDevicePadDirectInput> Make(uint16_t vendor, uint16_t product) {
    instance = {platform::MakeInstanceGuid(++instances), platform::MakeProductGuid(vendor, product),
                platform::kDi8DevTypeGamepad};
    id = platform::AttachDirectInputDevice(instance);
    return std::unique_ptr<CInputDevicePadDirectInput>(CInputDevicePadDirectInput::Create(input, instance, nullptr, 6));
  }

  void Read(CInputDevicePadDirectInput& pad, const platform::DiJoyState2& state, int64_t elapsed = 5000) {
    platform::SetJoystickState(id, state);
    pad.Poll(elapsed);
    pad.Latch();
  }

  platform::DirectInputHandle input = nullptr;
  platform::DirectInputDeviceInstance instance;
  int32_t id = -1;
  uint32_t instances = 0;
};

TEST_F(DirectInputPadTest, SticksHaveADeadZoneOf25AndTheLayoutArrangesTheRightStick) {
  struct Case {
    uint16_t vendor, product;
    int32_t x, y, z, rz;
    std::initializer_list<std::pair<int32_t, float>> channels;
  };
  const Case cases[] = {
      {0x1234, 0x0001, 25, 0, 0, 0, {}},
      {0x1234, 0x0001, 255, 0, 0, 0, {{0, 1.0f}, {2, 1.0f}}},
      {0x1234, 0x0001, 0, -255, 0, 0, {{1, 1.0f}, {2, 1.0f}}},    // y grows downwards
      {0x1234, 0x0001, 140, 0, 0, 0, {{0, 0.5f}, {2, 0.5f}}},     // (140 - 25) / 230
      {0x1234, 0x0001, 0, 0, 255, 0, {{3, 1.0f}, {5, 1.0f}}},
      {0x1234, 0x0001, 0, 0, 0, 255, {{4, -1.0f}, {5, 1.0f}}},
      {0x0F30, 0x0110, 0, 0, 255, 0, {{4, -1.0f}, {5, 1.0f}}},    // swapped and inverted
      {0x0F30, 0x0110, 0, 0, 0, -255, {{3, -1.0f}, {5, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vendor << ":" << c.product << std::dec << " " << c.x << ","
                                    << c.y << " " << c.z << "," << c.rz);
    auto pad = Make(c.vendor, c.product);
    ASSERT_NE(pad, nullptr);
    platform::DiJoyState2 state;
    state.x = c.x;
    state.y = c.y;
    state.z = c.z;
    state.rz = c.rz;
    Read(*pad, state);
    ExpectOnlyChannels(*pad, c.channels);
  }
}

TEST_F(DirectInputPadTest, ButtonsFollowTheProductsLayout) {
  struct Case {
    uint16_t vendor, product;
    int32_t button;
    EGamepadChannel channel;
  };
  const Case cases[] = {
      {0x054C, 0x05C4, 0, EGamepadChannel::FaceLeft}, {0x054C, 0x09CC, 9, EGamepadChannel::Start},
      {0x7A3D, 0x0303, 0, EGamepadChannel::FaceDown}, {0x0F30, 0x0110, 1, EGamepadChannel::FaceUp},
      {0x0F30, 0x0110, 6, EGamepadChannel::R1},       {0x1234, 0x0001, 0, EGamepadChannel::FaceUp},
      {0x1234, 0x0001, 6, EGamepadChannel::L2},       {0x1234, 0x0001, 10, EGamepadChannel::L3},
      {0x8888, 0x0308, 3, EGamepadChannel::FaceLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vendor << ":" << c.product << std::dec << " button " << c.button);
    auto pad = Make(c.vendor, c.product);
    ASSERT_NE(pad, nullptr);
    platform::DiJoyState2 state;
    state.buttons[c.button] = 0x80;
    state.buttons[20] = 0x80;  // no layout uses it
    Read(*pad, state);
    ExpectOnlyChannels(*pad, {{Ch(c.channel), 1.0f}});
  }
}

TEST_F(DirectInputPadTest, TheHatGivesOneDirectionOrNone) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {0, Ch(EGamepadChannel::DpadUp)},        {4499, Ch(EGamepadChannel::DpadUp)},
      {4500, Ch(EGamepadChannel::DpadRight)},  {13499, Ch(EGamepadChannel::DpadRight)},
      {13500, Ch(EGamepadChannel::DpadDown)},  {22499, Ch(EGamepadChannel::DpadDown)},
      {22500, Ch(EGamepadChannel::DpadLeft)},  {31499, Ch(EGamepadChannel::DpadLeft)},
      {31500, Ch(EGamepadChannel::DpadUp)},    {36000, Ch(EGamepadChannel::DpadUp)},
      {0xFFFF, -1},                            {0xFFFFFFFFu, -1},
      {36001, -1},                             // beyond a full turn: no direction
  };
  auto pad = Make(0x1234, 0x0001);
  ASSERT_NE(pad, nullptr);
  for (const auto& [hat, channel] : cases) {
    SCOPED_TRACE(hat);
    platform::DiJoyState2 state;
    state.pov[0] = hat;
    Read(*pad, state);
    if (channel < 0) {
      ExpectOnlyChannels(*pad, {});
    } else {
      ExpectOnlyChannels(*pad, {{channel, 1.0f}});
    }
  }
}

TEST_F(DirectInputPadTest, ALostDeviceDisconnectsAndComesBackByItself) {
  auto pad = Make(0x1234, 0x0001);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetControllerIndex(), 6);
  EXPECT_FALSE(pad->IsXInput());
  EXPECT_TRUE(platform::WasAxisRangeSet(id, -255, 255));
  EXPECT_EQ(platform::GetCooperativeLevel(id), platform::kDiSclExclusive | platform::kDiSclForeground);

  platform::DiJoyState2 state;
  state.buttons[1] = 0x80;  // FaceRight on the generic layout
  Read(*pad, state);
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_EQ(pad->GetChannel(Ch(EGamepadChannel::FaceRight)), 1.0f);

  platform::SetDirectInputDeviceAttached(id, false);
  Read(*pad, platform::DiJoyState2{});
  EXPECT_FALSE(pad->IsConnected());
  EXPECT_EQ(pad->GetChannel(Ch(EGamepadChannel::FaceRight)), 1.0f) << "a failed poll keeps the last values";

  platform::SetDirectInputDeviceAttached(id, true);
  Read(*pad, platform::DiJoyState2{});
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_EQ(pad->GetChannel(Ch(EGamepadChannel::FaceRight)), 0.0f);
}

TEST_F(DirectInputPadTest, AnotherProgramsPriorityReadsAsConnectedAtRest) {
  auto pad = Make(0x1234, 0x0001);
  ASSERT_NE(pad, nullptr);
  platform::DiJoyState2 state;
  state.buttons[3] = 0x80;
  state.pov[0] = 9000;
  platform::QueueResult(id, platform::DiCall::Poll, platform::kDiErrInputLost);
  platform::QueueResult(id, platform::DiCall::Acquire, platform::kEAccessDenied);
  platform::QueueResult(id, platform::DiCall::GetDeviceState, platform::kDiErrNotAcquired);
  Read(*pad, state);
  EXPECT_TRUE(pad->IsConnected());
  ExpectOnlyChannels(*pad, {});
}

TEST_F(DirectInputPadTest, AReacquireThatKeepsAnsweringInputLostEnds) {
  auto pad = Make(0x1234, 0x0001);
  ASSERT_NE(pad, nullptr);
  platform::QueueResult(id, platform::DiCall::Poll, platform::kDiErrInputLost);
  for (int i = 0; i < 100; ++i) platform::QueueResult(id, platform::DiCall::Acquire, platform::kDiErrInputLost);
  const uint32_t before = platform::CountCalls(id, platform::DiCall::Acquire);
  Read(*pad, platform::DiJoyState2{});
  EXPECT_FALSE(pad->IsConnected());
  EXPECT_EQ(platform::CountCalls(id, platform::DiCall::Acquire) - before,
            static_cast<uint32_t>(kDirectInputReacquireTries));
}

TEST_F(DirectInputPadTest, RumbleIsFullOrNothingAndChangesAtMostEvery50ms) {
  auto pad = Make(0x1234, 0x0001);
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(pad->HasRumble());
  EXPECT_TRUE(platform::IsEffectPlaying(id));

  pad->SetMotorSpeeds(0.2f, 0.2f);
  Read(*pad, platform::DiJoyState2{}, 5000);
  EXPECT_EQ(platform::GetEffectMagnitude(id), 10000);
  EXPECT_EQ(platform::CountEffectChanges(id), 1);
  Read(*pad, platform::DiJoyState2{}, 5000);
  EXPECT_EQ(platform::CountEffectChanges(id), 1) << "an unchanged force is not set again";

  pad->SetMotorSpeeds(0.0f, 0.0f);
  Read(*pad, platform::DiJoyState2{}, 20'000);  // 25 ms since the change
  EXPECT_EQ(platform::GetEffectMagnitude(id), 10000) << "waits for the timer";
  Read(*pad, platform::DiJoyState2{}, 25'000);  // 50 ms
  EXPECT_EQ(platform::GetEffectMagnitude(id), 0);
  EXPECT_EQ(platform::CountEffectChanges(id), 2);

  pad->SetMotorSpeeds(0.0f, 0.01f);  // either motor counts
  Read(*pad, platform::DiJoyState2{}, 50'000);
  EXPECT_EQ(platform::GetEffectMagnitude(id), 10000);
}

TEST_F(DirectInputPadTest, APadWithoutForceFeedbackStillWorks) {
  instance = {platform::MakeInstanceGuid(99), platform::MakeProductGuid(0x1234, 0x0001), platform::kDi8DevTypeJoystick};
  id = platform::AttachDirectInputDevice(instance);
  platform::SetEffectSupported(id, false);
  std::unique_ptr<CInputDevicePadDirectInput> pad(CInputDevicePadDirectInput::Create(input, instance, nullptr, 4));
  ASSERT_NE(pad, nullptr);
  EXPECT_FALSE(pad->HasRumble());
  pad->SetMotorSpeeds(1.0f, 1.0f);
  platform::DiJoyState2 state;
  state.buttons[0] = 0x80;
  Read(*pad, state);
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_EQ(pad->GetChannel(Ch(EGamepadChannel::FaceUp)), 1.0f);
  EXPECT_EQ(platform::CountEffectChanges(id), 0);
}

TEST_F(DirectInputPadTest, CreationFailsOnlyWhereTheDeviceCannotBeSetUp) {
  struct Case {
    platform::DiCall call;
    platform::HResult result;
    bool made;
  };
  const Case cases[] = {
      {platform::DiCall::CreateDevice, platform::kEFail, false},
      {platform::DiCall::SetDataFormat, platform::kEInvalidArg, false},
      {platform::DiCall::SetCooperativeLevel, platform::kENotImpl, false},
      {platform::DiCall::SetCooperativeLevel, platform::kEFail, true},  // any other refusal is borne
      {platform::DiCall::EnumAxes, platform::kEFail, false},
      {platform::DiCall::SetAxisRange, platform::kEInvalidArg, true},  // ends the axis walk only
      {platform::DiCall::Acquire, platform::kEFail, true},
      {platform::DiCall::CreateEffect, platform::kENotImpl, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    instance = {platform::MakeInstanceGuid(++instances), platform::MakeProductGuid(0x1234, 0x0001),
                platform::kDi8DevTypeGamepad};
    id = platform::AttachDirectInputDevice(instance);
    platform::QueueResult(id, c.call, c.result);
    std::unique_ptr<CInputDevicePadDirectInput> pad(CInputDevicePadDirectInput::Create(input, instance, nullptr, 4));
    EXPECT_EQ(pad != nullptr, c.made);
    if (!pad) {
      EXPECT_EQ(platform::CountOpenDirectInputObjects(), 1u) << "only the interface stays open";
    }
  }
}

TEST(DirectInputPadLayout, UnusedChannelsHaveNoButton) {
  const paDirectInputPadLayout layout = paGetDirectInputPadLayout(0x01100F30);
  EXPECT_TRUE(layout.swapRightStick);
  EXPECT_TRUE(layout.invertRightStick);
  for (int32_t channel = 0; channel < 128; ++channel) {
    if (channel >= 6 && channel <= 17) {
      EXPECT_GE(layout.buttons[channel], 0) << channel;
    } else {
      EXPECT_EQ(layout.buttons[channel], -1) << channel;
    }
  }
}

}  // namespace
