#include "platform/windows/direct_input.h"

#include <gtest/gtest.h>

#include <vector>

using platform::DiCall;
using platform::DiDeviceHandle;
using platform::DirectInputDeviceInstance;
using platform::DirectInputHandle;

namespace {

bool CollectDevice(const DirectInputDeviceInstance& device, void* context) {
  static_cast<std::vector<DirectInputDeviceInstance>*>(context)->push_back(device);
  return true;
}

bool CollectAxis(uint32_t objectId, void* context) {
  static_cast<std::vector<uint32_t>*>(context)->push_back(objectId);
  return true;
}

// A machine with its keyboard, its mouse and one attached pad, and an
// interface open on it; everything released and reset afterwards.
class DirectInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetDirectInput();
    padId = platform::AttachDirectInputDevice(pad);
    ASSERT_EQ(platform::DirectInput8Create(&input), platform::kDiOk);
  }
  void TearDown() override {
    for (DiDeviceHandle device : devices) platform::Release(device);
    platform::Release(input);
    platform::ResetDirectInput();
  }

  // A device of the instance with its format set and acquired.
  DiDeviceHandle Open(const platform::Guid& instance, platform::DiDataFormat format) {
    DiDeviceHandle device = nullptr;
    EXPECT_EQ(platform::CreateDevice(input, instance, &device), platform::kDiOk);
    EXPECT_EQ(platform::SetDataFormat(device, format), platform::kDiOk);
    EXPECT_EQ(platform::Acquire(device), platform::kDiOk);
    devices.push_back(device);
    return device;
  }

  const DirectInputDeviceInstance pad{platform::MakeInstanceGuid(1), platform::MakeProductGuid(0x0F30, 0x0110),
                                      platform::kDi8DevTypeGamepad};
  int32_t padId = -1;
  DirectInputHandle input = nullptr;
  std::vector<DiDeviceHandle> devices;
};

TEST_F(DirectInputTest, DevicesListReadAndTakeRangesAsTheControlSetsThem) {
  const platform::Guid product = platform::MakeProductGuid(0x054C, 0x05C4);
  EXPECT_EQ(product.data1, 0x05C4'054Cu) << "vendor low, product high";
  EXPECT_EQ(std::vector<uint8_t>(product.data4, product.data4 + 8),
            (std::vector<uint8_t>{0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}));

  std::vector<DirectInputDeviceInstance> listed;
  ASSERT_EQ(platform::EnumDevices(input, &CollectDevice, &listed), platform::kDiOk);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].devType & 0xFF, platform::kDi8DevTypeKeyboard);
  EXPECT_EQ(listed[1].devType & 0xFF, platform::kDi8DevTypeMouse);
  EXPECT_TRUE(listed[2].product == pad.product);

  // The pad: axis ranges, then a read of the state set.
  DiDeviceHandle padDevice = nullptr;
  ASSERT_EQ(platform::CreateDevice(input, pad.instance, &padDevice), platform::kDiOk);
  devices.push_back(padDevice);
  EXPECT_EQ(platform::SetDataFormat(padDevice, platform::DiDataFormat::Mouse2), platform::kEInvalidArg);
  ASSERT_EQ(platform::SetDataFormat(padDevice, platform::DiDataFormat::Joystick2), platform::kDiOk);
  ASSERT_EQ(platform::SetCooperativeLevel(padDevice, nullptr, platform::kDiSclExclusive | platform::kDiSclForeground),
            platform::kDiOk);
  std::vector<uint32_t> axes;
  ASSERT_EQ(platform::EnumAxes(padDevice, &CollectAxis, &axes), platform::kDiOk);
  ASSERT_EQ(axes.size(), 6u);
  for (uint32_t axis : axes) EXPECT_EQ(platform::SetAxisRange(padDevice, axis, -255, 255), platform::kDiOk);
  EXPECT_EQ(platform::SetAxisRange(padDevice, 0xBAD, -255, 255), platform::kDiErrNotFound);
  EXPECT_TRUE(platform::WasAxisRangeSet(padId, -255, 255));
  EXPECT_EQ(platform::GetCooperativeLevel(padId), platform::kDiSclExclusive | platform::kDiSclForeground);

  platform::DiJoyState2 state;
  EXPECT_EQ(platform::GetDeviceState(padDevice, sizeof(state), &state), platform::kDiErrNotAcquired);
  ASSERT_EQ(platform::Acquire(padDevice), platform::kDiOk);
  EXPECT_TRUE(platform::IsDeviceAcquired(padId));
  platform::DiJoyState2 set;
  set.z = 255;
  set.pov[0] = 31500;
  set.buttons[3] = 0x80;
  platform::SetJoystickState(padId, set);
  EXPECT_EQ(platform::GetDeviceState(padDevice, sizeof(platform::DiMouseState2), &state), platform::kEInvalidArg);
  ASSERT_EQ(platform::GetDeviceState(padDevice, sizeof(state), &state), platform::kDiOk);
  EXPECT_EQ(state.z, 255);
  EXPECT_EQ(state.pov[0], 31500u);
  EXPECT_EQ(state.pov[1], 0xFFFFFFFFu) << "the other hats centred";
  EXPECT_EQ(state.buttons[3], 0x80);

  // The mouse: movement and wheel count from one read to the next, buttons stay.
  DiDeviceHandle mouse = Open(listed[1].instance, platform::DiDataFormat::Mouse2);
  platform::SetMouseState(platform::kDefaultMouseId, {5, -3, 120, {0x80, 0, 0x80}});
  platform::DiMouseState2 read;
  ASSERT_EQ(platform::GetDeviceState(mouse, sizeof(read), &read), platform::kDiOk);
  EXPECT_EQ(read.z, 120);
  ASSERT_EQ(platform::GetDeviceState(mouse, sizeof(read), &read), platform::kDiOk);
  EXPECT_EQ(read.x, 0);
  EXPECT_EQ(read.z, 0) << "no wheel movement since the previous read";
  EXPECT_EQ(read.buttons[2], 0x80);
}

TEST_F(DirectInputTest, QueuedFailuresAndUnpluggingAnswerWithTheSystemsCodes) {
  DiDeviceHandle padDevice = Open(pad.instance, platform::DiDataFormat::Joystick2);

  // Queued results are answered once each, in order, then the call works again.
  platform::QueueResult(padId, DiCall::Poll, platform::kDiErrInputLost);
  platform::QueueResult(padId, DiCall::Poll, platform::kEAccessDenied);
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiErrInputLost);
  EXPECT_EQ(platform::Poll(padDevice), platform::kEAccessDenied);
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiOk);
  EXPECT_EQ(platform::CountCalls(padId, DiCall::Poll), 3u);

  platform::QueueResult(-1, DiCall::Create, platform::kEFail);
  DirectInputHandle refused = nullptr;
  EXPECT_EQ(platform::DirectInput8Create(&refused), platform::kEFail);
  EXPECT_EQ(refused, nullptr);

  // Unplugged: the read says so once, acquiring fails until it comes back.
  platform::SetDirectInputDeviceAttached(padId, false);
  EXPECT_FALSE(platform::IsDeviceAcquired(padId));
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiErrInputLost);
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiErrNotAcquired);
  EXPECT_EQ(platform::Acquire(padDevice), platform::kDiErrUnplugged);
  std::vector<DirectInputDeviceInstance> listed;
  ASSERT_EQ(platform::EnumDevices(input, &CollectDevice, &listed), platform::kDiOk);
  EXPECT_EQ(listed.size(), 2u) << "a detached device is not listed";
  platform::SetDirectInputDeviceAttached(padId, true);
  EXPECT_EQ(platform::Acquire(padDevice), platform::kDiOk);
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiOk);

  // A handle from before a reset reaches nothing of the new machine.
  platform::ResetDirectInput();
  EXPECT_EQ(platform::Poll(padDevice), platform::kDiErrNotFound);
  EXPECT_EQ(platform::EnumDevices(input, &CollectDevice, &listed), platform::kDiErrNotFound);
}

TEST_F(DirectInputTest, TheConstantForceEffectRecordsEachChangeAndNeedsForceFeedback) {
  DiDeviceHandle missing = nullptr;
  EXPECT_EQ(platform::CreateDevice(input, platform::MakeInstanceGuid(99), &missing), platform::kDiErrNotFound);
  EXPECT_EQ(missing, nullptr);
  DiDeviceHandle padDevice = Open(pad.instance, platform::DiDataFormat::Joystick2);
  const uint32_t open = platform::CountOpenDirectInputObjects();

  platform::DiEffectHandle effect = nullptr;
  platform::SetEffectSupported(padId, false);
  EXPECT_EQ(platform::CreateConstantForceEffect(padDevice, &effect), platform::kENotImpl);
  EXPECT_EQ(effect, nullptr);
  platform::SetEffectSupported(padId, true);
  ASSERT_EQ(platform::CreateConstantForceEffect(padDevice, &effect), platform::kDiOk);
  EXPECT_EQ(platform::CountOpenDirectInputObjects(), open + 1);
  ASSERT_EQ(platform::StartEffect(effect), platform::kDiOk);
  EXPECT_TRUE(platform::IsEffectPlaying(padId));
  EXPECT_EQ(platform::GetEffectMagnitude(padId), 0);

  ASSERT_EQ(platform::SetEffectMagnitudeAndStart(effect, 10000), platform::kDiOk);
  ASSERT_EQ(platform::SetEffectMagnitudeAndStart(effect, 0), platform::kDiOk);
  EXPECT_EQ(platform::SetEffectMagnitudeAndStart(effect, 10001), platform::kEInvalidArg);
  EXPECT_EQ(platform::GetEffectMagnitude(padId), 0);
  EXPECT_EQ(platform::CountEffectChanges(padId), 2);

  ASSERT_EQ(platform::StopEffect(effect), platform::kDiOk);
  EXPECT_FALSE(platform::IsEffectPlaying(padId));
  platform::Release(effect);
  EXPECT_EQ(platform::CountOpenDirectInputObjects(), open);
}

}  // namespace
