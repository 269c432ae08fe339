#include "engine/input/vibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/controller_info.h"
#include "engine/input/xinput_pad.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/xinput.h"

namespace {

paTime Seconds(float seconds) { return paTime::FromSeconds(seconds); }

// A rumble on the low motor only (high = false) or the high motor only,
// from `from` to `to` over [start, end), living `duration` seconds.
paVibrationEvent Rumble(bool high, float from, float to, float start, float end, float duration) {
  paVibrationEvent event;
  if (high) {
    event.highStart = Seconds(start), event.highEnd = Seconds(end), event.highFrom = from, event.highTo = to;
  } else {
    event.lowStart = Seconds(start), event.lowEnd = Seconds(end), event.lowFrom = from, event.lowTo = to;
  }
  event.duration = Seconds(duration);
  return event;
}

paVibrationEvent Low(float from, float to, float start, float end, float duration) {
  return Rumble(false, from, to, start, end, duration);
}
paVibrationEvent High(float from, float to, float start, float end, float duration) {
  return Rumble(true, from, to, start, end, duration);
}

// Each case adds its events, runs its updates and checks what the last one
// left: the two speeds, the events still alive and the answer.
TEST(VibrationEventListTest, MixesEnvelopesPerMotorAndDropsFinishedEvents) {
  struct Case {
    const char* name;
    std::vector<paVibrationEvent> events;
    std::vector<float> steps;
    float low, high;
    int32_t count;
    bool result;
  };
  const Case cases[] = {
      {"constant, inside its life", {Low(0.5f, 0.5f, 0, 1, 1)}, {0.25f, 0.5f}, 0.5f, 0, 1, true},
      {"constant, at exactly its end: excluded, kept", {Low(0.5f, 0.5f, 0, 1, 1)}, {0.5f, 0.5f}, 0, 0, 1, false},
      {"constant, past its duration: removed", {Low(0.5f, 0.5f, 0, 1, 1)}, {0.5f, 0.5f, 0.25f}, 0, 0, 0, false},
      {"ramp 0 to 1 over 2 s, at 1 s", {Low(0, 1, 0, 2, 2)}, {1.0f}, 0.5f, 0, 1, true},
      {"ramp inside a later window", {Low(1, 0, 1, 3, 4)}, {0.5f, 1.0f}, 0.75f, 0, 1, true},
      {"before its window", {Low(1, 1, 1, 2, 2)}, {0.5f}, 0, 0, 1, false},
      {"overlap takes the strongest", {Low(0.3f, 0.3f, 0, 1, 1), Low(0.6f, 0.6f, 0, 1, 1)}, {0.1f}, 0.6f, 0, 2, true},
      {"strongest whatever the order", {Low(0.6f, 0.6f, 0, 1, 1), Low(0.3f, 0.3f, 0, 1, 1)}, {0.1f}, 0.6f, 0, 2, true},
      {"motors apart", {Low(0.2f, 0.2f, 0, 1, 1), High(0.9f, 0.9f, 0, 1, 1)}, {0.1f}, 0.2f, 0.9f, 2, true},
      {"high only", {High(0.4f, 0.4f, 0, 1, 1)}, {0.1f}, 0, 0.4f, 1, true},
      {"zero-length envelope never runs", {Low(1, 1, 0.5f, 0.5f, 1)}, {0.5f}, 0, 0, 1, false},
      {"reversed envelope never runs", {Low(1, 1, 0.8f, 0.2f, 1)}, {0.5f}, 0, 0, 1, false},
      {"zero step keeps the speed", {Low(0.7f, 0.7f, 0, 1, 1)}, {0, 0}, 0.7f, 0, 1, true},
  };
  for (const Case& c : cases) {
    paVibrationEventList list;
    for (const paVibrationEvent& event : c.events) ASSERT_TRUE(list.Add(event)) << c.name;
    bool result = false;
    for (float step : c.steps) result = list.Update(Seconds(step));
    EXPECT_FLOAT_EQ(list.GetLowSpeed(), c.low) << c.name;
    EXPECT_FLOAT_EQ(list.GetHighSpeed(), c.high) << c.name;
    EXPECT_EQ(list.GetCount(), c.count) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(VibrationEventListTest, AFullListIgnoresMoreAndRemovalKeepsTheOrder) {
  paVibrationEventList list;
  // Durations 1..16 s, each marked by its speed: i / 100.
  for (int32_t i = 1; i <= paVibrationEventList::kCapacity; ++i) {
    ASSERT_TRUE(list.Add(Low(i / 100.0f, i / 100.0f, 0, 100, static_cast<float>(i)))) << i;
  }
  EXPECT_FALSE(list.Add(Low(1, 1, 0, 100, 100))) << "a seventeenth event while sixteen live";
  EXPECT_EQ(list.GetCount(), paVibrationEventList::kCapacity);
  ASSERT_TRUE(list.Update(Seconds(0.5f)));
  EXPECT_FLOAT_EQ(list.GetLowSpeed(), 0.16f) << "the ignored event never plays";

  // Past 3.5 s the first three have gone from the front; the rest keep
  // their order and the freed room takes new events again.
  ASSERT_TRUE(list.Update(Seconds(3.0f)));
  ASSERT_EQ(list.GetCount(), paVibrationEventList::kCapacity - 3);
  for (int32_t i = 0; i < list.GetCount(); ++i) EXPECT_FLOAT_EQ(list.GetEvent(i).lowFrom, (i + 4) / 100.0f) << i;
  EXPECT_TRUE(list.Add(Low(1, 1, 0, 1, 1)));
}

TEST(VibrationEventListTest, RemovalFromTheMiddleKeepsTheOthersInOrder) {
  paVibrationEventList list;
  ASSERT_TRUE(list.Add(Low(0.1f, 0.1f, 0, 5, 5)));
  ASSERT_TRUE(list.Add(Low(0.2f, 0.2f, 0, 1, 1)));
  ASSERT_TRUE(list.Add(Low(0.3f, 0.3f, 0, 5, 5)));
  (void)list.Update(Seconds(2.0f));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_FLOAT_EQ(list.GetEvent(0).lowFrom, 0.1f);
  EXPECT_FLOAT_EQ(list.GetEvent(1).lowFrom, 0.3f);
  EXPECT_EQ(list.GetEvent(0).elapsed, Seconds(2.0f));
}

// The owner's rule over a pad in the XInput stand-in: the speeds go out
// while the list answers true, and (0, 0) once when it turns false.
TEST(VibrationOwnerTest, SpeedsReachThePadWhileRumblingAndStopOnce) {
  platform::ResetXInput();
  platform::ConnectXInputPad(0, platform::XInputGamepad{});
  CInputDevicePadXInput pad(0);
  paVibrationEventList list;
  ASSERT_TRUE(list.Add(Low(0.5f, 0.5f, 0, 1, 1)));
  ASSERT_TRUE(list.Add(High(1, 1, 0, 0.5f, 1)));

  bool wasRumbling = false;
  int32_t stopsSent = 0;
  auto frame = [&](float dt) {
    const bool rumbling = list.Update(Seconds(dt));
    if (rumbling) {
      pad.SetMotorSpeeds(list.GetLowSpeed(), list.GetHighSpeed());
    } else if (wasRumbling) {
      pad.SetMotorSpeeds(0, 0);
      ++stopsSent;
    }
    wasRumbling = rumbling;
    pad.Poll(5000);
    return platform::GetXInputVibration(0);
  };

  platform::XInputVibration sent = frame(0.25f);
  EXPECT_EQ(sent.leftMotorSpeed, 32767);
  EXPECT_EQ(sent.rightMotorSpeed, 65535);
  sent = frame(0.5f);
  EXPECT_EQ(sent.leftMotorSpeed, 32767);
  EXPECT_EQ(sent.rightMotorSpeed, 0) << "the high envelope has ended";
  sent = frame(0.5f);
  EXPECT_EQ(sent.leftMotorSpeed, 0);
  EXPECT_EQ(sent.rightMotorSpeed, 0);
  (void)frame(0.5f);
  EXPECT_EQ(stopsSent, 1);
  EXPECT_EQ(list.GetCount(), 0);
  platform::ResetXInput();
}

class VibrationManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("vibration", *paGetVibrationManagerRecord(), &m_manager);
  }
  CVibrationManager m_manager;
};

TEST_F(VibrationManagerLuaTest, QueueAndStopReadTheirArgumentsAndChangeNothing) {
  ASSERT_TRUE(Runs("info = CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)"));
  ASSERT_TRUE(Runs("vibration:queueEvent(info, 'hit', true, 0.5)"));
  ASSERT_TRUE(Runs("vibration:queueEvent(info, 'hit', false, Time(5))"));
  ASSERT_TRUE(Runs("vibration:stop(info)"));
  ExpectErrors({
      {"vibration:queueEvent(1, 'hit', true, 0.5)", "CInputControllerInfo"},
      {"vibration:queueEvent(info, 'hit', true, 'long')", "Time"},
      {"vibration:stop()", "CInputControllerInfo"},
  });
  EXPECT_TRUE(Runs("vibration = nil; collectgarbage(); collectgarbage()")) << "collection frees nothing";
}

}  // namespace
