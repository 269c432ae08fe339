#include "platform/windows/xinput.h"

#include <gtest/gtest.h>

namespace {

class XInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetXInput(); }
  void TearDown() override { platform::ResetXInput(); }
};

TEST_F(XInputTest, AConnectedPadReadsWhatWasSetAndKeepsTheMotorSpeeds) {
  platform::XInputGamepad gamepad;
  gamepad.buttons = platform::kXInputA | platform::kXInputDpadLeft;
  gamepad.leftTrigger = 200;
  gamepad.thumbLX = -32768;
  gamepad.thumbRY = 32767;
  platform::ConnectXInputPad(2, gamepad);
  platform::XInputState first;
  ASSERT_EQ(platform::XInputGetState(2, &first), platform::kErrorSuccess);
  EXPECT_EQ(first.gamepad.buttons, gamepad.buttons);
  EXPECT_EQ(first.gamepad.leftTrigger, 200);
  EXPECT_EQ(first.gamepad.thumbLX, -32768);
  EXPECT_EQ(first.gamepad.thumbRY, 32767);

  gamepad.buttons = 0;
  platform::ConnectXInputPad(2, gamepad);
  platform::XInputState second;
  ASSERT_EQ(platform::XInputGetState(2, &second), platform::kErrorSuccess);
  EXPECT_EQ(second.gamepad.buttons, 0);
  EXPECT_GT(second.packetNumber, first.packetNumber) << "a new state is a new packet";

  platform::XInputVibration vibration{1000, 65535};
  EXPECT_EQ(platform::XInputSetState(2, &vibration), platform::kErrorSuccess);
  EXPECT_EQ(platform::GetXInputVibration(2).leftMotorSpeed, 1000);
  EXPECT_EQ(platform::GetXInputVibration(2).rightMotorSpeed, 65535);
  EXPECT_EQ(platform::CountXInputReads(2), 2u);
}

TEST_F(XInputTest, EmptySlotsAndIndicesPastTheLastAreNotConnected) {
  platform::ConnectXInputPad(0, {});
  platform::DisconnectXInputPad(0);
  platform::XInputState state;
  state.packetNumber = 77;
  platform::XInputVibration vibration{1, 1};
  for (uint32_t index : {0u, 1u, 4u, 0xFFFFFFFFu}) {
    EXPECT_EQ(platform::XInputGetState(index, &state), platform::kErrorDeviceNotConnected) << index;
    EXPECT_EQ(platform::XInputSetState(index, &vibration), platform::kErrorDeviceNotConnected) << index;
  }
  EXPECT_EQ(state.packetNumber, 77u) << "untouched by a failed read";
  EXPECT_EQ(platform::GetXInputVibration(0).leftMotorSpeed, 0) << "the speeds went with the pad";
  EXPECT_EQ(platform::CountXInputReads(0), 1u) << "failed reads are counted too";
  platform::ResetXInput();
  EXPECT_EQ(platform::CountXInputReads(0), 0u);
}

}  // namespace
