#include "engine/input/virtual_pad.h"

#include <gtest/gtest.h>

#include "engine/input/input_channels.h"

namespace {

TEST(VirtualPadTest, ChannelsAreSetWithoutEventsAndCheckedForRange) {
  CInputDevicePadVirtual pad;
  EXPECT_EQ(pad.GetChannelCount(), kPadChannelCount);
  EXPECT_TRUE(pad.IsConnected());
  EXPECT_EQ(pad.GetControllerIndex(), -1);

  EXPECT_TRUE(pad.SetInputChannelValue(static_cast<int32_t>(EGamepadChannel::FaceDown), 1.0f));
  EXPECT_TRUE(pad.SetInputChannelValue(kPadChannelCount - 1, 0.5f));
  EXPECT_FALSE(pad.SetInputChannelValue(kPadChannelCount, 1.0f));
  EXPECT_FALSE(pad.SetInputChannelValue(-1, 1.0f));
  pad.Latch();
  pad.Poll(5000);
  EXPECT_EQ(pad.GetChannel(7), 1.0f);
  EXPECT_EQ(pad.GetChannel(kPadChannelCount - 1), 0.5f);
  EXPECT_EQ(pad.GetEvents().GetCount(), 0);

  pad.ClearChannels();
  EXPECT_EQ(pad.GetChannel(7), 0.0f);
}

TEST(VirtualPadTest, ControllerInfoNamesThePadIndex) {
  CInputDevicePadVirtual pad;
  CInputControllerInfo info;
  pad.GetControllerInfo(info);
  EXPECT_EQ(info.type, EDeviceType::Pad);
  EXPECT_EQ(info.controllerIndex, CInputDevicePadVirtual::kDefaultPadIndex);
  EXPECT_EQ(info.localUser, -1);
  pad.SetPadIndex(2);
  pad.GetControllerInfo(info);
  EXPECT_EQ(info.controllerIndex, 2);
  EXPECT_STREQ(pad.GetInputMapKey(), "Gamepad");
}

}  // namespace
