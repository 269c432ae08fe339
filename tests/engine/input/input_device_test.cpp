#include "engine/input/input_device.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/input/input_device_list.h"
#include "engine/luabind/lua_test_fixture.h"
#include "fake_polled_device.h"

namespace {

struct Seen {
  int32_t channel;
  float value;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Events(const CInputDevice& device) {
  std::vector<Seen> seen;
  for (const CInputDeviceEvent& event : device.GetEvents()) seen.push_back({event.channel, event.value});
  return seen;
}

TEST(PolledInputDevice, PressAndReleaseBetweenTwoLatchesBothArriveInOrder) {
  paFakePolledDevice pad;
  pad.Poll(5000);  // nothing changed: no event
  pad.Set(7, 1.0f);
  pad.Poll(5000);
  pad.Set(7, 0.0f);
  pad.Poll(5000);
  // One channel moving through three values: one event per changed poll.
  pad.Set(2, 0.25f);
  pad.Poll(5000);
  pad.Poll(5000);
  pad.Set(2, 0.75f);
  pad.Poll(5000);
  EXPECT_EQ(pad.GetChannel(7), 0.0f) << "nothing is seen before the latch";
  EXPECT_TRUE(pad.GetEvents().IsEmpty());

  pad.Latch();
  EXPECT_EQ(Events(pad), (std::vector<Seen>{{7, 1.0f}, {7, 0.0f}, {2, 0.25f}, {2, 0.75f}}));
  EXPECT_EQ(pad.GetChannel(7), 0.0f);
  EXPECT_EQ(pad.GetChannel(2), 0.75f);
  EXPECT_TRUE(pad.HasReleaseEvent(7));
  EXPECT_FALSE(pad.HasReleaseEvent(2));
  const auto& events = pad.GetEvents();
  for (int32_t i = 1; i < events.GetCount(); ++i) {
    EXPECT_LE(events[i - 1].eventTime.GetMicroseconds(), events[i].eventTime.GetMicroseconds());
  }

  // The next frame starts from an empty list and keeps the values.
  pad.Latch();
  EXPECT_TRUE(pad.GetEvents().IsEmpty());
  EXPECT_EQ(pad.GetChannel(2), 0.75f);
}

// More events than the list's capacity: each latch takes exactly that many,
// oldest first, and the rest wait for the next frame.
TEST(PolledInputDevice, LatchTakesAtMostTheListCapacityAndLosesNothing) {
  paFakePolledDevice mouse(EDeviceType::Mouse, 6, 12);
  for (int32_t i = 0; i < 30; ++i) {
    mouse.Set(3, static_cast<float>(i % 2 == 0 ? 1 : 0));
    mouse.Poll(5000);
  }
  int32_t next = 0;
  for (int32_t expected : {12, 12, 6, 0}) {
    mouse.Latch();
    ASSERT_EQ(mouse.GetEvents().GetCount(), expected);
    for (const CInputDeviceEvent& event : mouse.GetEvents()) {
      EXPECT_EQ(event.value, static_cast<float>(next % 2 == 0 ? 1 : 0)) << "event " << next;
      ++next;
    }
    EXPECT_EQ(mouse.GetEvents().GetCapacity(), 12) << "a latch never grows the list";
    EXPECT_EQ(mouse.GetChannel(3), 0.0f) << "the values are the last poll's from the first latch on";
  }
  EXPECT_EQ(next, 30);
}

// A main thread that stops latching: once the ring is full and the bounded
// wait is spent, the newest events are dropped, but the value is still the
// last poll's.
TEST(PolledInputDevice, FullRingDropsNewestEventsButKeepsTheValue) {
  paFakePolledDevice pad(EDeviceType::Pad, 8, 128, paInputEventRing::Wait{2, 0});
  for (int32_t i = 0; i < 70; ++i) {
    pad.Set(0, static_cast<float>(i + 1));
    pad.Poll(5000);
  }
  EXPECT_EQ(pad.GetRingCount(), paInputEventRing::kCapacity);
  pad.Latch();
  ASSERT_EQ(pad.GetEvents().GetCount(), 64);
  EXPECT_EQ(pad.GetEvents()[0].value, 1.0f);
  EXPECT_EQ(pad.GetEvents()[63].value, 64.0f);
  EXPECT_EQ(pad.GetChannel(0), 70.0f);

  // With room again, new changes flow as before.
  pad.Set(0, 0.0f);
  pad.Poll(5000);
  pad.Latch();
  EXPECT_EQ(Events(pad), (std::vector<Seen>{{0, 0.0f}}));
}

TEST(InputDevice, ChannelsOutsideTheDeviceReadZero) {
  paFakePolledDevice mouse(EDeviceType::Mouse, 6, 12);
  for (int32_t channel = 0; channel < 6; ++channel) mouse.Set(channel, 1.0f);
  mouse.Poll(0);
  mouse.Latch();
  EXPECT_EQ(mouse.GetChannelCount(), 6);
  EXPECT_EQ(mouse.GetChannel(5), 1.0f);
  for (int32_t channel : {-1, 6, 7, 35, INT_MAX, INT_MIN}) EXPECT_EQ(mouse.GetChannel(channel), 0.0f) << channel;
}

TEST(InputDevice, ADisabledDeviceReportsNoRelease) {
  paFakePolledDevice pad;
  for (int32_t channel = 0; channel < 8; ++channel) pad.Set(channel, 1.0f);
  pad.Poll(0);
  for (int32_t channel = 0; channel < 8; ++channel) pad.Set(channel, 0.0f);
  pad.Poll(0);
  pad.Latch();
  pad.SetEnabled(false);
  for (int32_t channel = 0; channel < 8; ++channel) EXPECT_FALSE(pad.HasReleaseEvent(channel)) << channel;
  pad.SetEnabled(true);
  for (int32_t channel = 0; channel < 8; ++channel) EXPECT_TRUE(pad.HasReleaseEvent(channel)) << channel;
  EXPECT_FALSE(pad.HasReleaseEvent(8));

  // Dropping input clears both.
  pad.ClearChannels();
  pad.ClearEvents();
  EXPECT_FALSE(pad.HasReleaseEvent(0));
}

TEST(InputDevice, InputMapKeyAndControllerInfoFollowTypeAndConfiguration) {
  struct Case {
    EDeviceType type;
    int32_t configuration;
    const char* key;
  };
  const Case cases[] = {
      {EDeviceType::Mouse, 0, "Mouse"},    {EDeviceType::Keyboard, 0, "Keyboard"},
      {EDeviceType::Pad, 0, "Gamepad"},    {EDeviceType::Touch, 0, ""},
      {EDeviceType::Pad, 8, "Joycon_SingleLeft"}, {EDeviceType::Pad, 16, "Joycon_SingleRight"},
      {EDeviceType::Pad, 4, "Gamepad"},
  };
  for (const Case& c : cases) {
    paFakePolledDevice device(c.type);
    device.SetConfiguration(c.configuration);
    EXPECT_STREQ(device.GetInputMapKey(), c.key) << static_cast<int>(c.type) << " " << c.configuration;
    CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
    info.localUser = 3;
    device.GetControllerInfo(info);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.controllerIndex, -1);
    EXPECT_EQ(info.localUser, -1);
  }
}

TEST(InputDeviceList, HoldsAtMostItsCapacity) {
  paInputDeviceList list;
  paFakePolledDevice device;
  for (int32_t i = 0; i < paInputDeviceList::kCapacity; ++i) ASSERT_TRUE(list.Add(&device));
  EXPECT_FALSE(list.Add(&device)) << "the 257th";
  EXPECT_EQ(list.count, 256);
  paInputDeviceList empty;
  EXPECT_FALSE(empty.Add(nullptr));
  EXPECT_EQ(empty.count, 0);
}

class InputDeviceLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("pad", *paGetInputDeviceRecord(), static_cast<CInputDevice*>(&m_pad));
  }
  paFakePolledDevice m_pad;
};

TEST_F(InputDeviceLuaTest, ScriptsReadTheDeviceAndSetItsEnabledFlag) {
  m_pad.Set(1, 1.0f);
  m_pad.Poll(0);
  m_pad.Latch();
  ExpectTexts({
      {"pad:connected()", "true"},
      {"pad:isRemotePlayVita()", "false"},
      {"pad:getEventCount()", "1"},
      {"pad.inputMapKey", "Gamepad"},
      {"pad.enabled", "true"},
      {"pad.controllerInfo.type == EDeviceType.Pad", "true"},
      {"pad.controllerInfo.controllerIndex", "0"},
  });
  ASSERT_TRUE(Runs("pad.enabled = false pad:refreshConnectionStatus() pad:setControllerColour(1, 0, 0)"
                   " pad:resetControllerColour() pad:allowMouseOutsideScreenBounds(true)"));
  EXPECT_FALSE(m_pad.IsEnabled());
  EXPECT_EQ(m_pad.GetRefreshCount(), 1);
  EXPECT_EQ(Eval("pad:getGamePadConfiguration() == (EGamepadConfiguration and EGamepadConfiguration.Invalid or 0)"),
            "true");
  EXPECT_TRUE(Fails("pad.inputMapKey = 'x'", "inputMapKey"));
}

TEST_F(InputDeviceLuaTest, EventsAreCopiesWithTimeChannelAndValue) {
  const CInputDeviceEvent event{paTime(1500000), 7, 0.5f};
  ASSERT_EQ(paLuaStack<CInputDeviceEvent>::Push(L, event), 1);
  lua_setglobal(L, "event");
  ExpectTexts({{"event.channel", "7"}, {"event.value", "0.5"}, {"tostring(event.eventTime)", "1.500000"}});
}

}  // namespace
