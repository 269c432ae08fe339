#include "engine/input/control_manager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/environment.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_device_list.h"
#include "engine/input/input_killed.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// A device whose kind, index, connection, values and events a test sets.
class TestDevice final : public CInputDevice {
 public:
  TestDevice(EDeviceType type, int32_t index, bool connected)
      : CInputDevice(ChannelCountOf(type), 8), m_type(type), m_index(index), m_connected(connected) {}

  EDeviceType GetType() const override { return m_type; }
  void Latch() override {}
  void Poll(int64_t) override {}
  bool IsConnected() const override { return m_connected; }
  int32_t GetControllerIndex() const override { return m_index; }
  void RefreshConnectionStatus() override { ++refreshes; }

  void Set(int32_t channel, float value) { *m_channels.At(channel) = value; }
  void AddEvent(int32_t channel, float value) { ASSERT_TRUE(m_events.PushBack({paTime(), channel, value})); }

  int32_t refreshes = 0;

 private:
  static int32_t ChannelCountOf(EDeviceType type) {
    switch (type) {
      case EDeviceType::Mouse: return kMouseChannelCount;
      case EDeviceType::Keyboard: return kKeyboardChannelCount;
      default: return kPadChannelCount;
    }
  }

  EDeviceType m_type;
  int32_t m_index;
  bool m_connected;
};

constexpr int32_t kA = 7;  // the pad's "A" / cross

// A manager over a list of test devices.
class ControlManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { paResetInputKilled(); }
  void TearDown() override { paResetInputKilled(); }

  TestDevice& Add(EDeviceType type, int32_t index, bool connected) {
    m_devices.push_back(std::make_unique<TestDevice>(type, index, connected));
    EXPECT_TRUE(m_list.Add(m_devices.back().get()));
    return *m_devices.back();
  }
  void Start() { ASSERT_TRUE(m_manager.SetDeviceList(&m_list)); }

  // Updates with steps of `seconds`; answers whether input got killed.
  bool Tick(double seconds) {
    m_manager.Update(paTime::FromSecondsDouble(seconds));
    return paIsInputKilled();
  }

  std::vector<std::unique_ptr<TestDevice>> m_devices;
  paInputDeviceList m_list;
  CInputControlManager m_manager;
};

TEST_F(ControlManagerTest, TheDefaultPadIsTheFirstConnectedOneElseTheFirstOne) {
  struct PadSpec {
    int32_t index;
    bool connected;
  };
  struct Case {
    const char* name;
    std::vector<PadSpec> pads;
    int32_t expected;
  } cases[] = {
      {"first disconnected, second connected", {{0, false}, {1, true}}, 1},
      {"two disconnected", {{2, false}, {3, false}}, 2},
      {"two connected", {{0, true}, {1, true}}, 0},
      {"no pad", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_devices.clear();
    m_list = paInputDeviceList{};
    Add(EDeviceType::Keyboard, -1, true);  // never a pad, whatever comes first
    for (const PadSpec& pad : c.pads) Add(EDeviceType::Pad, pad.index, pad.connected);
    Start();
    const CInputControllerInfo info = m_manager.GetDefaultControllerInfo(EDeviceType::Pad);
    EXPECT_EQ(info.type, EDeviceType::Pad);
    EXPECT_EQ(info.controllerIndex, c.expected);
    CInputDevice* pad = m_manager.GetDefaultController(EDeviceType::Pad);
    if (c.pads.empty()) {
      EXPECT_EQ(pad, nullptr);
    } else {
      ASSERT_NE(pad, nullptr);
      EXPECT_EQ(pad->GetControllerIndex(), c.expected);
    }
  }
  // Keyboard and mouse keep index -1, as those devices report it.
  for (EDeviceType type : {EDeviceType::Keyboard, EDeviceType::Mouse}) {
    const CInputControllerInfo info = m_manager.GetDefaultControllerInfo(type);
    EXPECT_EQ(info.type, type);
    EXPECT_EQ(info.controllerIndex, -1);
  }
  EXPECT_EQ(m_manager.GetDefaultController(EDeviceType::Keyboard), m_devices[0].get());
  EXPECT_EQ(m_manager.GetDefaultController(EDeviceType::Mouse), nullptr);
}

TEST_F(ControlManagerTest, CountsIndexesAndTheChangeIndex) {
  EXPECT_FALSE(m_manager.SetDeviceList(nullptr));
  // Without a list every question answers nothing.
  EXPECT_EQ(m_manager.GetDeviceCount(), 0);
  EXPECT_FALSE(m_manager.GetDeviceByIndex(0).IsValid());

  Add(EDeviceType::Keyboard, -1, true);
  Add(EDeviceType::Mouse, -1, true);
  Add(EDeviceType::Pad, 0, false);
  Add(EDeviceType::Pad, 1, true);
  Start();
  EXPECT_EQ(m_manager.GetDeviceCount(), 4);
  EXPECT_EQ(m_manager.GetControllersConnectedCount(), 3);
  EXPECT_EQ(m_manager.GetDeviceByIndex(3).controllerIndex, 1);
  EXPECT_EQ(m_manager.GetDeviceByIndex(1).type, EDeviceType::Mouse);
  for (int32_t outside : {-1, 4, 256}) EXPECT_FALSE(m_manager.GetDeviceByIndex(outside).IsValid()) << outside;

  m_manager.RefreshConnectionStatus();
  for (const auto& device : m_devices) EXPECT_EQ(device->refreshes, 1);

  EXPECT_EQ(m_manager.GetDeviceChangeIndex(), 0);
  m_list.changeIndex = 3;
  EXPECT_EQ(m_manager.GetDeviceChangeIndex(), 3);
}

TEST_F(ControlManagerTest, ChecksSkipDisabledAndDisconnectedDevicesAndChannelsTheyLack) {
  TestDevice& unplugged = Add(EDeviceType::Pad, 0, false);
  TestDevice& disabled = Add(EDeviceType::Pad, 1, true);
  TestDevice& live = Add(EDeviceType::Pad, 2, true);
  TestDevice& mouse = Add(EDeviceType::Mouse, -1, true);
  Start();
  disabled.SetEnabled(false);
  for (TestDevice* pad : {&unplugged, &disabled, &live}) {
    pad->Set(kA, 0.5f);
    pad->AddEvent(kA, 1.0f);
    pad->AddEvent(kA + 1, 0.0f);
  }

  CInputControllerInfo who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_manager.CheckAllForPress(EDeviceType::Pad, kA, &who));
  EXPECT_EQ(who.controllerIndex, 2);
  who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_manager.CheckAllForRelease(EDeviceType::Pad, kA + 1, &who));
  EXPECT_EQ(who.controllerIndex, 2);
  who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_manager.CheckAllForDown(EDeviceType::Pad, kA, &who));
  EXPECT_EQ(who.controllerIndex, 2);
  EXPECT_FALSE(m_manager.CheckAllForRelease(EDeviceType::Pad, kA, &who)) << "a press is not a release";
  EXPECT_FALSE(m_manager.CheckAllForPress(EDeviceType::Keyboard, kA, &who)) << "another kind";
  // Only the connected, enabled pad adds; the unplugged one is not counted.
  EXPECT_FLOAT_EQ(m_manager.GetSumOfChannel(EDeviceType::Pad, kA), 0.5f);

  // A pad channel asked of the mouse, and numbers no device has, read 0.
  for (int32_t channel : {kA, -1, kPadChannelCount, 1 << 30}) {
    EXPECT_FALSE(m_manager.CheckAllForDown(EDeviceType::Mouse, channel, &who)) << channel;
    EXPECT_EQ(m_manager.GetSumOfChannel(EDeviceType::Mouse, channel), 0.0f) << channel;
    EXPECT_EQ(m_manager.GetSumOfChannel(EDeviceType::Pad, channel == kA ? -1 : channel), 0.0f) << channel;
  }
  mouse.Set(paMouseChannel::Left, 1.0f);
  EXPECT_TRUE(m_manager.CheckAllForDown(EDeviceType::Mouse, paMouseChannel::Left, &who));
  EXPECT_EQ(who.type, EDeviceType::Mouse);
}

TEST_F(ControlManagerTest, TheKillTimerKillsOnceItRunsOutAndNothingBringsInputBack) {
  Start();
  m_manager.KillInputAfter(paTime::FromSecondsDouble(0.5));
  EXPECT_FALSE(Tick(0.25));
  EXPECT_TRUE(Tick(0.25)) << "killed in the frame the time reaches 0";
  m_manager.KillInputAfter(paTime::FromSecondsDouble(10.0));
  EXPECT_TRUE(Tick(0.25));
  EXPECT_TRUE(m_manager.IsKilled());
}

TEST_F(ControlManagerTest, AKillOfZeroCancelsAPendingOne) {
  Start();
  m_manager.KillInputAfter(paTime::FromSecondsDouble(2.0));
  EXPECT_FALSE(Tick(1.0));
  m_manager.KillInputAfter(paTime::Zero());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Tick(1.0));
  // The frame runs the timer only on ControlUpdate.
  m_manager.KillInputAfter(paTime::FromSecondsDouble(0.1));
  paFrameContext frame;
  frame.timeStep = paTime::FromSecondsDouble(0.2);
  m_manager.OnFrame(paFrameCall::InputLatch, frame);
  EXPECT_FALSE(paIsInputKilled());
  m_manager.OnFrame(paFrameCall::ControlUpdate, frame);
  EXPECT_TRUE(paIsInputKilled());
}

// ---------------------------------------------------------------------------
// From Lua

class ControlManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
  void SetUp() override {
    LuaTest::SetUp();
    paResetInputKilled();
    const paEnvironment switches;
    ASSERT_TRUE(paInputDefinitions::Init(switches.AsSwitchLookup()));
    m_keyboard = std::make_unique<TestDevice>(EDeviceType::Keyboard, -1, true);
    m_pad = std::make_unique<TestDevice>(EDeviceType::Pad, 0, true);
    ASSERT_TRUE(m_list.Add(m_keyboard.get()));
    ASSERT_TRUE(m_list.Add(m_pad.get()));
    ASSERT_TRUE(m_manager.SetDeviceList(&m_list));
    // As the service map's getter hands it over: the interface's class.
    SetGlobalObject("controls", *paGetInputControlManagerInterfaceRecord(),
                    static_cast<CIInputControlManager*>(&m_manager));
  }
  void TearDown() override {
    paResetInputKilled();
    paClearInputActionTables();
    LuaTest::TearDown();
  }

  std::unique_ptr<TestDevice> m_keyboard;
  std::unique_ptr<TestDevice> m_pad;
  paInputDeviceList m_list;
  CInputControlManager m_manager;
};

TEST_F(ControlManagerLuaTest, DevicesByIndexDefaultAndInfo) {
  ExpectTexts({
      {"controls:getDeviceCount()", "2"},
      {"controls:getControllersConnectedCount()", "2"},
      {"controls:getDeviceChangeIndex()", "0"},
      {"controls:getDeviceByIndex(1).type == EDeviceType.Keyboard", "true"},
      {"controls:getDeviceByIndex(2).controllerIndex", "1"},
      {"controls:getDeviceByIndex(0).isValid", "false"},
      {"controls:getDeviceByIndex(3).isValid", "false"},
      {"controls:getDefaultControllerInfo(EDeviceType.Pad).controllerIndex", "1"},
      {"controls:getDefaultController(EDeviceType.Pad) ~= nil", "true"},
      {"controls:getDefaultController(EDeviceType.Mouse)", "nil"},
      {"controls:getController(CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)) =="
       " controls:getDefaultController(EDeviceType.Pad)",
       "true"},
      {"controls:getController(CInputControllerInfo.Create(nil, 2, EDeviceType.Pad))", "nil"},
      // The derived class answers every method of the interface.
      {"CInputControlManager.getDeviceCount == CIInputControlManager.getDeviceCount", "true"},
  });
  ASSERT_TRUE(Runs("controls:refreshConnectionStatus() controls:showControllerConnectUI()"
                   " controls:showControllerStrapGuide()"));
  EXPECT_EQ(m_pad->refreshes, 1);
  ExpectErrors({{"controls:getDefaultControllerInfo('Pad')", "EDeviceType"},
                {"controls:getDefaultControllerInfo(5)", "expected an integer from 0 to 4"}});
}

TEST_F(ControlManagerLuaTest, ChecksByNameUseThePrimaryThenTheSecondaryChannel) {
  m_keyboard->AddEvent(191, 1.0f);  // only the number pad's 1 was pressed
  m_keyboard->Set(191, 1.0f);
  m_keyboard->Set(52, 1.0f);
  m_pad->AddEvent(kA, 0.0f);
  ExpectTexts({
      {"controls:checkAllForPress(EDeviceType.Keyboard, '1').type == EDeviceType.Keyboard", "true"},
      {"controls:checkAllForRelease(EDeviceType.Keyboard, '1')", "nil"},
      {"controls:checkAllForRelease(EDeviceType.Pad, 'cross').controllerIndex", "1"},
      {"controls:checkAllForPress(EDeviceType.Pad, 'cross')", "nil"},
      {"controls:checkAllForPress(EDeviceType.Pad, 'no such name')", "nil"},
      {"controls:getSumOfChannel(EDeviceType.Keyboard, '1')", "2"},
      {"controls:getSumOfChannel(EDeviceType.Keyboard, 'no such name')", "0"},
  });
}

TEST_F(ControlManagerLuaTest, KillInputAfterTakesSecondsOrATime) {
  struct Case {
    const char* call;
    double step;
    bool killedAfterOne;
    bool killedAfterTwo;
  } cases[] = {
      {"controls:killInputAfter(0.5)", 0.25, false, true},
      {"controls:killInputAfter(Time.FromSeconds(0.5))", 0.25, false, true},
      {"controls:killInputAfter(0)", 0.25, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    paResetInputKilled();
    CInputControlManager manager;
    ASSERT_TRUE(manager.SetDeviceList(&m_list));
    SetGlobalObject("fresh", *paGetInputControlManagerRecord(), &manager);
    std::string call = c.call;
    call.replace(0, 8, "fresh");
    ASSERT_TRUE(Runs(call));
    manager.Update(paTime::FromSecondsDouble(c.step));
    EXPECT_EQ(paIsInputKilled(), c.killedAfterOne);
    manager.Update(paTime::FromSecondsDouble(c.step));
    EXPECT_EQ(paIsInputKilled(), c.killedAfterTwo);
  }
  EXPECT_TRUE(Fails("controls:killInputAfter('soon')", "Time"));
}

}  // namespace
