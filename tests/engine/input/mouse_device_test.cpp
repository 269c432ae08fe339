#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/input/input_channels.h"
#include "engine/input/mouse_device.h"
#include "platform/windows/direct_input.h"
#include "platform/windows/window_messages.h"

namespace {

intptr_t IgnoreMessages(platform::WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

// A window at (100, 50)-(500, 350) in front, and a mouse on it.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetDirectInput();
    platform::ResetWindowState();
    window = platform::CreateWindow(&IgnoreMessages, nullptr);
    other = platform::CreateWindow(&IgnoreMessages, nullptr);
    platform::SetWindowRect(window, {100, 50, 500, 350});
    platform::SetForegroundWindow(window);
    ASSERT_EQ(platform::DirectInput8Create(&input), platform::kDiOk);
    id = platform::AttachDirectInputDevice(
        {kInstance, platform::MakeProductGuid(0x046D, 0xC077), platform::kDi8DevTypeMouse});
    mouse.reset(CInputDeviceMousePC::Create(input, kInstance, window));
    ASSERT_NE(mouse, nullptr);
  }
  void TearDown() override {
    mouse.reset();
    platform::Release(input);
    EXPECT_EQ(platform::CountOpenDirectInputObjects(), 0u);
    platform::DestroyWindow(window);
    platform::DestroyWindow(other);
    platform::ResetDirectInput();
    platform::ResetWindowState();
  }

  // One poll and latch with the cursor at (x, y) in screen pixels and the
  // left button held or not.
  void Step(int32_t x, int32_t y, bool left, int32_t wheel = 0) {
    platform::SetCursorPosition(x, y);
    platform::DiMouseState2 state;
    state.z = wheel;
    state.buttons[0] = left ? 0x80 : 0;
    platform::SetMouseState(id, state);
    mouse->Poll(5000);
    mouse->Latch();
  }
  float Left() const { return mouse->GetChannel(paMouseChannel::Left); }

  static constexpr platform::Guid kInstance = {0x4D4F5553, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  platform::DirectInputHandle input = nullptr;
  platform::WindowHandle window = nullptr;
  platform::WindowHandle other = nullptr;
  int32_t id = -1;
  std::unique_ptr<CInputDeviceMousePC> mouse;
};

TEST_F(MouseTest, InsideAndInFrontTheCursorAndButtonsRead) {
  platform::SetCursorPosition(130, 70);
  platform::DiMouseState2 state;
  state.z = 120;
  state.buttons[0] = 0x80;
  state.buttons[1] = 0x80;
  state.buttons[2] = 0x80;
  state.buttons[3] = 0x80;  // a fourth button has no channel
  platform::SetMouseState(id, state);
  mouse->Poll(5000);
  mouse->Latch();
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::X), 30.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Y), 20.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Wheel), 120.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Left), 1.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Right), 1.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Middle), 1.0f);
  EXPECT_EQ(mouse->GetEvents().GetCount(), 6);

  // The wheel reports movement since the previous read; the cursor may leave
  // the client area (negative client coordinates).
  Step(90, 40, false);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Wheel), 0.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::X), -10.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Y), -10.0f);
  EXPECT_TRUE(mouse->IsConnected());
}

TEST_F(MouseTest, ADragOutOfTheWindowEndsWithItsRelease) {
  Step(300, 200, true);
  EXPECT_EQ(Left(), 1.0f);
  Step(700, 200, true);  // dragged out, still held
  EXPECT_EQ(Left(), 1.0f);
  Step(700, 200, false);
  EXPECT_EQ(Left(), 0.0f);
  Step(700, 200, true);  // a press outside is not taken
  EXPECT_EQ(Left(), 0.0f);
  Step(300, 200, true);  // ... nor by coming back with the button held
  EXPECT_EQ(Left(), 1.0f) << "inside, the held button reads again";
}

TEST_F(MouseTest, ButtonsCountOnlyWhereTheWindowTakesThem) {
  struct Case {
    const char* what;
    bool allowOutside;
    bool cursorReadable;
    int32_t x;        // screen x; y is 200
    int platformFront;  // 0 the window, 1 another window, 2 the window's parent
    float left;
  };
  const Case cases[] = {
      {"inside, in front", false, true, 300, 0, 1.0f},
      {"on the edge (inclusive)", false, true, 500, 0, 1.0f},
      {"just outside", false, true, 501, 0, 0.0f},
      {"inside, behind", false, true, 300, 1, 0.0f},
      {"inside, parent in front", false, true, 300, 2, 1.0f},
      {"outside allowed, in front", true, true, 900, 0, 1.0f},
      {"outside allowed, behind", true, true, 900, 1, 0.0f},
      {"cursor unreadable", false, false, 300, 0, 0.0f},
      {"cursor unreadable, outside allowed", true, false, 300, 1, 1.0f},
  };
  platform::WindowHandle parent = platform::CreateWindow(&IgnoreMessages, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Step(300, 200, false);  // nothing held before the press
    mouse->AllowMouseOutsideScreenBounds(c.allowOutside);
    platform::SetCursorReadable(c.cursorReadable);
    platform::SetParentWindow(window, c.platformFront == 2 ? parent : nullptr);
    platform::SetForegroundWindow(c.platformFront == 0 ? window : c.platformFront == 1 ? other : parent);
    Step(c.x, 200, true);
    EXPECT_EQ(Left(), c.left);
    platform::SetCursorReadable(true);
    platform::SetForegroundWindow(window);
    mouse->AllowMouseOutsideScreenBounds(false);
  }
  platform::SetParentWindow(window, nullptr);
  platform::DestroyWindow(parent);
}

TEST_F(MouseTest, AnUnreadableCursorLeavesThePositionAtZero) {
  Step(300, 200, false);
  platform::SetCursorReadable(false);
  Step(400, 300, false);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::X), 0.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::Y), 0.0f);
}

TEST_F(MouseTest, WithoutAWindowTheCursorIsOutside) {
  mouse.reset();
  mouse.reset(CInputDeviceMousePC::Create(input, kInstance, nullptr));
  ASSERT_NE(mouse, nullptr);
  Step(300, 200, true);
  EXPECT_EQ(Left(), 0.0f);
  EXPECT_EQ(mouse->GetChannel(paMouseChannel::X), 0.0f);
}

TEST_F(MouseTest, AFailedReadPublishesNothingAndAcquiresAgain) {
  Step(300, 200, true);
  const uint32_t acquires = platform::CountCalls(id, platform::DiCall::Acquire);
  platform::QueueResult(id, platform::DiCall::GetDeviceState, platform::kDiErrInputLost);
  platform::QueueResult(id, platform::DiCall::Acquire, platform::kDiErrInputLost);
  Step(300, 200, false);
  EXPECT_EQ(Left(), 1.0f) << "the last published poll stays";
  EXPECT_TRUE(mouse->GetEvents().IsEmpty());
  EXPECT_EQ(platform::CountCalls(id, platform::DiCall::Acquire) - acquires, 2u) << "again while input is lost";
  Step(300, 200, false);
  EXPECT_EQ(Left(), 0.0f);
}

TEST_F(MouseTest, CreationFailsOnlyWhereTheDeviceCannotBeSetUp) {
  struct Case {
    platform::DiCall call;
    platform::HResult result;
    bool made;
  };
  const Case cases[] = {
      {platform::DiCall::CreateDevice, platform::kEFail, false},
      {platform::DiCall::SetDataFormat, platform::kEInvalidArg, false},
      {platform::DiCall::SetCooperativeLevel, platform::kENotImpl, false},
      {platform::DiCall::SetCooperativeLevel, platform::kEInvalidArg, true},
      {platform::DiCall::Acquire, platform::kEFail, true},
  };
  mouse.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    platform::QueueResult(id, c.call, c.result);
    std::unique_ptr<CInputDeviceMousePC> made(CInputDeviceMousePC::Create(input, kInstance, window));
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      EXPECT_EQ(platform::GetCooperativeLevel(id) & platform::kDiSclExclusive, 0u);
    }
  }
  EXPECT_EQ(platform::CountOpenDirectInputObjects(), 1u) << "only the interface stays open";
}

}  // namespace
