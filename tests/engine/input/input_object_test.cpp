#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "input_object_fixture.h"

namespace {

// A pad that records the motor speeds it is given.
class RumblePad final : public CInputDevice {
 public:
  explicit RumblePad(int32_t index) : CInputDevice(kPadChannelCount, 0), m_index(index) {}
  EDeviceType GetType() const override { return EDeviceType::Pad; }
  void Latch() override {}
  void Poll(int64_t) override {}
  bool IsConnected() const override { return connected; }
  int32_t GetControllerIndex() const override { return m_index; }
  void SetMotorSpeeds(float l, float h) override {
    low = l;
    high = h;
    ++calls;
  }

  bool connected = true;
  float low = -1.0f, high = -1.0f;
  int32_t calls = 0;

 private:
  int32_t m_index;
};

CInputControllerInfo InfoOf(EDeviceType type, int32_t index = -1) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = type;
  info.controllerIndex = index;
  return info;
}

TEST_F(InputObjectTest, DeviceListFollowsTheBindingsAndTheChangeIndex) {
  auto input = MakeInput();
  EXPECT_TRUE(input->GetDevices().empty());  // no control manager yet

  input->BindToKeyboardMouse(&manager, true);
  auto devices = input->GetDevices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0], &keyboard);
  EXPECT_EQ(devices[1], &mouse);
  EXPECT_EQ(devices[2], &input->GetVirtualController());

  // A pad added to the list shows once the change index moves.
  RumblePad second(1);
  input->AddBoundController(InfoOf(EDeviceType::Pad, 1));
  EXPECT_EQ(input->GetDevices().size(), 3u);  // the bound info finds no device yet
  ASSERT_TRUE(list.Add(&second));
  ++list.changeIndex;
  ASSERT_EQ(input->GetDevices().size(), 4u);
  EXPECT_EQ(input->GetDevices()[2], &second);

  // At most four bound controllers: the fifth is ignored.
  input->AddBoundController(PadInfo(0));
  input->AddBoundController(InfoOf(EDeviceType::Pad, 2));
  EXPECT_EQ(input->GetBoundControllerCount(), 4);
  EXPECT_EQ(input->GetDevices().size(), 5u);
  EXPECT_EQ(input->GetDevices()[4], &input->GetVirtualController());
}

TEST_F(InputObjectTest, KeySticksFromMappedKeys) {
  auto input = MakeInput();
  input->BindToKeyboardMouse(&manager, true);
  EXPECT_TRUE(input->GetKeyboardStickMode());
  ASSERT_TRUE(input->AddStickMapping(207, Key("d"), Key("a")));
  ASSERT_TRUE(input->Add2DStickMapping(212, Key("w"), Key("s"), Key("a"), Key("d")));
  EXPECT_FALSE(input->AddStickMapping(211, Key("d"), Key("a")));  // not an axis proxy
  EXPECT_FALSE(input->Add2DStickMapping(33, Key("w"), Key("s"), Key("a"), Key("d")));

  struct Case {
    bool d, a, w;
    float axis, magnitude;
  } cases[] = {
      {true, true, false, 0.0f, 0.0f},
      {false, true, false, -1.0f, 1.0f},
      {true, false, false, 1.0f, 1.0f},
      {true, false, true, 1.0f, std::sqrt(2.0f)},
      {false, false, true, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d << " a " << c.a << " w " << c.w);
    keyboard.SetValue(Key("d"), c.d ? 1.0f : 0.0f);
    keyboard.SetValue(Key("a"), c.a ? 1.0f : 0.0f);
    keyboard.SetValue(Key("w"), c.w ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(input->GetKeyStickValue(207), c.axis);
    EXPECT_FLOAT_EQ(input->GetKeyStickValue(212), c.magnitude);
    EXPECT_FLOAT_EQ(input->GetChannel(paString::FromCString("ljoy-x-proxy")), c.axis);
    EXPECT_FLOAT_EQ(input->GetChannelRaw(paString::FromCString("ljoy-x-proxy")), 0.0f);
  }
  // A disabled keyboard presses nothing.
  keyboard.SetEnabled(false);
  EXPECT_FLOAT_EQ(input->GetKeyStickValue(212), 0.0f);
  keyboard.SetEnabled(true);
}

TEST_F(InputObjectTest, ByNameQueriesUseThePrimaryChannel) {
  auto input = MakeInput();
  input->BindToKeyboardMouse(&manager, true);
  input->AddBoundController(PadInfo());
  const paString shift = paString::FromCString("shift");
  keyboard.SetValue(187, 1.0f);  // right shift only
  EXPECT_FALSE(input->IsDown(shift));
  keyboard.SetValue(186, 1.0f);
  EXPECT_TRUE(input->IsDown(shift));
  EXPECT_FALSE(input->GetLastInputFromPad());

  const paString cross = paString::FromCString("cross");
  pad.Change(kCross, 1.0f);
  EXPECT_TRUE(input->WasPressed(cross));
  EXPECT_FALSE(input->WasReleased(cross));
  EXPECT_TRUE(input->GetLastInputFromPad());
  pad.NewFrame();
  pad.Change(kCross, 0.0f);
  EXPECT_TRUE(input->WasReleased(cross));
  pad.SetEnabled(false);
  EXPECT_FALSE(input->WasReleased(cross));
  pad.SetEnabled(true);

  // Pads are passed over when naming the input type.
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"escape", "keyboard"}, {"cross", "negative"}, {"scrollwheel", "mouse"}, {"no such name", "negative"}};
  for (const Case& c : cases) EXPECT_STREQ(input->GetInputType(paString::FromCString(c.name)), c.type) << c.name;
  auto padOnly = MakeInput();
  padOnly->BindToController(&manager, PadInfo());
  EXPECT_STREQ(padOnly->GetInputType(paString::FromCString("cross")), "negative");
}

TEST_F(InputObjectTest, ActionQueriesSumSlotsAndDevices) {
  DefineActions("{[0] = {}, [1] = {}}");
  Bind("Gamepad", 0, 0, kCross);
  Bind("Gamepad", 0, 1, 0 | kInputChannelInverted);  // left stick pushed left
  Bind("Gamepad", 1, 0, 0);                          // left stick pushed right
  Bind("Keyboard", 1, 0, static_cast<uint32_t>(Key("d")));
  auto input = MakeInput();
  input->BindToController(&manager, PadInfo());
  input->BindToKeyboardMouse(&manager, false);

  pad.SetValue(kCross, 1.0f);
  pad.SetValue(0, -0.5f);
  EXPECT_FLOAT_EQ(input->GetInputChannel(0), 1.0f);  // 1.5, clamped
  pad.SetValue(kCross, 0.0f);
  EXPECT_FLOAT_EQ(input->GetInputChannel(0), 0.5f);
  EXPECT_FLOAT_EQ(input->GetInputAxis(0, 1), -0.5f);

  pad.SetValue(0, 0.75f);
  keyboard.SetValue(Key("d"), 1.0f);
  EXPECT_FLOAT_EQ(input->GetInputAxis(0, 1), 1.75f);  // not clamped
  EXPECT_FLOAT_EQ(input->GetInputChannel(512), 0.0f);

  CInputDevice* device = nullptr;
  EXPECT_TRUE(input->IsActionActive(1, 0.1f, &device));
  EXPECT_EQ(device, &pad);
}

// Binding a pad after keyboard and mouse keeps the key sticks on, so record
// sticks come from the (absent) key mapping and read 0.
TEST_F(InputObjectTest, PadBoundAfterKeyboardKeepsKeySticks) {
  DefineActions("{[0] = {trigger = 1, timeout = 1}}");
  Bind("Gamepad", 0, 0, kCross);
  auto input = MakeInput();
  input->BindToKeyboardMouse(&manager, true);
  input->BindToController(&manager, PadInfo());
  EXPECT_TRUE(input->GetKeyboardStickMode());
  pad.SetValue(0, 1.0f);
  pad.SetValue(kCross, 1.0f);
  input->Update(paTime::FromSeconds(0.1f));
  CInputEvent event;
  ASSERT_TRUE(input->ReadActionEvent(0, &event));
  EXPECT_EQ(event.sticks[0], 0.0f);
  EXPECT_TRUE(input->GetLastInputFromPad());
}

TEST_F(InputObjectTest, ConnectionFlagsFollowBindingAndDisconnects) {
  auto input = MakeInput();
  input->BindToKeyboardMouse(&manager, true);
  input->AddBoundController(PadInfo());
  input->Update(paTime::FromSeconds(0.1f));
  CInputControllerInfo changed;
  EXPECT_FALSE(input->GetConnectionChange(false, &changed));

  pad.SetConnected(false);
  input->Update(paTime::FromSeconds(0.1f));
  ASSERT_TRUE(input->GetConnectionChange(false, &changed));
  EXPECT_EQ(changed, PadInfo());
  EXPECT_TRUE(input->IsConnectedKeyboardAndMouse());
  EXPECT_FALSE(input->IsConnectedPad());

  // Removing the mouse moves the pad's flags down with it.
  input->RemoveBoundController(InfoOf(EDeviceType::Mouse));
  EXPECT_EQ(input->GetBoundControllerCount(), 2);
  ASSERT_TRUE(input->GetConnectionChange(false, &changed));
  EXPECT_EQ(changed, PadInfo());

  pad.SetConnected(true);
  input->Update(paTime::FromSeconds(0.1f));
  ASSERT_TRUE(input->GetConnectionChange(true, &changed));
  EXPECT_EQ(changed, PadInfo());

  // Removing the stick source's controller empties the stick source.
  input->RemoveBoundController(InfoOf(EDeviceType::Keyboard));
  EXPECT_FALSE(input->GetStickSource().IsValid());
}

TEST_F(InputObjectTest, MotorSpeedsAreClampedAndReachConnectedDevicesOnly) {
  RumblePad first(1), second(2);
  ASSERT_TRUE(list.Add(&first));
  ASSERT_TRUE(list.Add(&second));
  auto input = MakeInput();
  input->BindToController(&manager, InfoOf(EDeviceType::Pad, 1));
  input->AddBoundController(InfoOf(EDeviceType::Pad, 2));
  second.connected = false;
  input->SetMotorSpeeds(std::numeric_limits<float>::quiet_NaN(), 3.0f);
  EXPECT_EQ(first.low, 0.0f);
  EXPECT_EQ(first.high, 1.0f);
  EXPECT_EQ(second.calls, 0);
  input->SetMotorSpeeds(-1.0f, 0.25f);
  EXPECT_EQ(first.low, 0.0f);
  EXPECT_EQ(first.high, 0.25f);
}

}  // namespace
