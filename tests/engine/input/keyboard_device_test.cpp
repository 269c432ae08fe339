#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/core/runtime/time.h"
#include "engine/input/input_channels.h"
#include "engine/input/keyboard_device.h"
#include "platform/windows/raw_input.h"
#include "platform/windows/window_messages.h"

namespace {

using EventList = std::vector<std::pair<int32_t, float>>;

constexpr int32_t Ch(EKeyboardChannel channel) { return static_cast<int32_t>(channel); }

// The keyboard on a handler table, fed by messages posted to this thread's
// queue and taken by the engine's own pump.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DiscardQueuedMessages();
    platform::ResetRawInput();
  }
  void TearDown() override {
    platform::DiscardQueuedMessages();
    platform::ResetRawInput();
  }

  static void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    ASSERT_TRUE(platform::PostMessage(nullptr, message, wParam, lParam));
  }
  void Pump() { paWindowMessagePump(handlers); }

  EventList Events() const {
    EventList events;
    for (const CInputDeviceEvent& event : keyboard.GetEvents()) events.emplace_back(event.channel, event.value);
    return events;
  }

  CSystemEventManager handlers;
  CInputDeviceKeyboardPC keyboard{handlers};
};

TEST_F(KeyboardTest, AHeldKeyIsOneEventAndItsReleaseAnother) {
  const paTime before = paTime::CurrentTime();
  Post(platform::kWmKeyDown, 'A');
  Post(platform::kWmKeyDown, 'A', platform::kKeyWasDownBit);  // auto-repeat
  Post(platform::kWmKeyDown, 'A', platform::kKeyWasDownBit);
  Pump();
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_a), 1.0f}}));
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_a)), 1.0f);
  EXPECT_GE(keyboard.GetEvents()[0].eventTime, before);
  EXPECT_LE(keyboard.GetEvents()[0].eventTime, paTime::CurrentTime());

  // The latch makes room for the next pump; the value stays.
  keyboard.Latch();
  EXPECT_TRUE(keyboard.GetEvents().IsEmpty());
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_a)), 1.0f);

  Post(platform::kWmKeyUp, 'A');
  Pump();
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_a), 0.0f}}));
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_a)), 0.0f);
}

TEST_F(KeyboardTest, VirtualKeysLandOnTheirChannels) {
  const std::pair<uint32_t, int32_t> keys[] = {
      {platform::kVkOem102, Ch(EKeyboardChannel::Key_LessThan)},  // 170
      {platform::kVkShift, Ch(EKeyboardChannel::Key_LShift)},     // either Shift: the left channel
      {platform::kVkRShift, Ch(EKeyboardChannel::Key_RShift)},
      {platform::kVkReturn, Ch(EKeyboardChannel::Key_Enter)},
      {'0', Ch(EKeyboardChannel::Key_0)},
      {platform::kVkF1, Ch(EKeyboardChannel::Key_F1)},
      {platform::kVkNumpad0, Ch(EKeyboardChannel::Key_Numpad_0)},
  };
  for (const auto& [key, channel] : keys) {
    SCOPED_TRACE(key);
    keyboard.Latch();
    Post(platform::kWmKeyDown, key);
    Post(platform::kWmKeyUp, key);
    Pump();
    EXPECT_EQ(Events(), (EventList{{channel, 1.0f}, {channel, 0.0f}}));
  }
}

TEST_F(KeyboardTest, AltReachesTheKeyboardThroughTheSystemKeyMessages) {
  Post(platform::kWmSysKeyDown, platform::kVkMenu);
  Post(platform::kWmSysKeyUp, platform::kVkMenu);
  Pump();
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_LALT), 1.0f}, {Ch(EKeyboardChannel::Key_LALT), 0.0f}}));
}

TEST_F(KeyboardTest, KeysOutsideTheMapAreIgnored) {
  // 0x141 would be 'A' if the code were cut to a byte.
  for (uint64_t key : {uint64_t{0x07}, uint64_t{0xFF}, uint64_t{0x141}, uint64_t{1} << 40}) {
    Post(platform::kWmKeyDown, key);
    Post(platform::kWmKeyUp, key);
  }
  Pump();
  EXPECT_TRUE(keyboard.GetEvents().IsEmpty());
  EXPECT_EQ(keyboard.GetKeyChannel(0x141), -1);
}

TEST_F(KeyboardTest, LosingFocusReleasesHeldKeysAndIgnoresKeysUntilItReturns) {
  Post(platform::kWmKeyDown, 'W');
  Post(platform::kWmKeyDown, platform::kVkSpace);
  Pump();
  keyboard.Latch();

  Post(platform::kWmKillFocus);
  Post(platform::kWmKeyDown, 'D');  // typed into another window
  Post(platform::kWmKeyUp, platform::kVkSpace);
  Pump();
  EXPECT_FALSE(keyboard.IsFocused());
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_w), 0.0f}, {Ch(EKeyboardChannel::Key_Space), 0.0f}}));
  for (int32_t channel = 0; channel < kKeyboardChannelCount; ++channel) EXPECT_EQ(keyboard.GetChannel(channel), 0.0f);

  keyboard.Latch();
  Post(platform::kWmSetFocus);
  Post(platform::kWmKeyDown, 'D');
  Pump();
  EXPECT_TRUE(keyboard.IsFocused());
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_d), 1.0f}}));
}

TEST_F(KeyboardTest, TheWindowsRepostedFocusNotificationsCountToo) {
  Post(platform::kWmKeyDown, 'Q');
  Post(platform::kWmUser + platform::kWmKillFocus);
  Pump();
  EXPECT_FALSE(keyboard.IsFocused());
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_q)), 0.0f);
  Post(platform::kWmUser + platform::kWmSetFocus);
  Pump();
  EXPECT_TRUE(keyboard.IsFocused());
}

TEST_F(KeyboardTest, ADisabledKeyboardKeepsItsKeysThroughAFocusLoss) {
  Post(platform::kWmKeyDown, 'W');
  Pump();
  keyboard.Latch();
  keyboard.SetEnabled(false);
  Post(platform::kWmKillFocus);
  Pump();
  EXPECT_TRUE(keyboard.GetEvents().IsEmpty());
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_w)), 1.0f);
  keyboard.ClearChannels();
  EXPECT_EQ(keyboard.GetChannel(Ch(EKeyboardChannel::Key_w)), 1.0f);

  keyboard.SetEnabled(true);
  keyboard.ClearChannels();
  EXPECT_EQ(Events(), (EventList{{Ch(EKeyboardChannel::Key_w), 0.0f}}));
}

TEST_F(KeyboardTest, EventsBeyondTheReserveStillArrive) {
  for (int i = 0; i < 300; ++i) {
    Post(platform::kWmKeyDown, 'Z');
    Post(platform::kWmKeyUp, 'Z');
  }
  while (platform::CountQueuedMessages() > 0) Pump();  // 100 messages a pump, typed characters among them
  ASSERT_EQ(keyboard.GetEvents().GetCount(), 600);
  EXPECT_EQ(keyboard.GetEvents()[599].value, 0.0f);
}

TEST_F(KeyboardTest, TheKeyboardTakesTheFirstFreeHandlerSlotAndGivesItBack) {
  const int32_t slot = keyboard.GetHandlerSlot();
  EXPECT_EQ(slot, 0);
  {
    CInputDeviceKeyboardPC second(handlers);
    EXPECT_EQ(second.GetHandlerSlot(), 1);
  }
  EXPECT_EQ(handlers.GetSlot(1).callback, nullptr);
  CInputDeviceKeyboardPC third(handlers);
  EXPECT_EQ(third.GetHandlerSlot(), 1);
}

TEST_F(KeyboardTest, ConnectedFollowsTheNumberOfKeyboardsAttached) {
  platform::SetRawInputDevices(2, 1);
  CInputDeviceKeyboardPC counted(handlers);  // two at start
  EXPECT_EQ(paCountRawKeyboards(), 2);
  EXPECT_TRUE(counted.IsConnected());

  const std::pair<uint32_t, bool> steps[] = {{1, false}, {3, true}, {0, false}, {2, true}};
  for (const auto& [keyboards, connected] : steps) {
    platform::SetRawInputDevices(keyboards, 1);
    counted.RefreshConnectionStatus();
    EXPECT_EQ(counted.IsConnected(), connected) << keyboards;
    EXPECT_EQ(paCountRawKeyboards(), static_cast<int32_t>(keyboards));
  }
}

TEST_F(KeyboardTest, IsTheKeyboardKind) {
  CInputControllerInfo info;
  keyboard.GetControllerInfo(info);
  EXPECT_EQ(info.type, EDeviceType::Keyboard);
  EXPECT_EQ(info.controllerIndex, -1);
  EXPECT_EQ(keyboard.GetChannelCount(), 213);
  EXPECT_STREQ(keyboard.GetInputMapKey(), "Keyboard");
}

}  // namespace
