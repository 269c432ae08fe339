#include "engine/input/input_controller_functions.h"

#include <gtest/gtest.h>

#include "engine/app/environment.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/touch_gesture.h"
#include "engine/luabind/lua_test_fixture.h"
#include "gesture_pad.h"
#include "scripted_input_device.h"

namespace {

constexpr int32_t kCross = 7, kCircle = 8, kLeftShift = 186, kRightShift = 187;

class ControllerFunctionsTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paInputDefinitions::SetUsingSwappedConfirm(false);
    ASSERT_TRUE(Runs("F = NInputControllerFunctions"));
    SetGlobalObject("env", *paLua::GetEnvironmentRecord(), &m_switches);
    SetGlobalObject("pad", *paGetInputDeviceRecord(), static_cast<CInputDevice*>(&m_pad));
    SetGlobalObject("keyboard", *paGetInputDeviceRecord(), static_cast<CInputDevice*>(&m_keyboard));
    ASSERT_TRUE(Runs("F.initMappings(env)"));
  }
  void TearDown() override {
    paInputDefinitions::SetUsingSwappedConfirm(false);
    paClearInputActionTables();
    LuaTest::TearDown();
  }

  paEnvironment m_switches;
  paScriptedInputDevice m_pad{EDeviceType::Pad, kPadChannelCount, 0};
  paScriptedInputDevice m_keyboard{EDeviceType::Keyboard, kKeyboardChannelCount};
};

TEST_F(ControllerFunctionsTest, SwappedConfirmComesFromTheSwitchAtEachInitMappings) {
  m_pad.SetValue(kCircle, 1.0f);
  ExpectTexts({{"F.getUsingSwappedConfirm()", "false"}, {"pad:isDown('accept')", "false"}});

  ASSERT_TRUE(m_switches.SetArgView("usingSwappedConfirm", ""));
  ASSERT_TRUE(Runs("F.initMappings(env)"));
  ExpectTexts({{"F.getUsingSwappedConfirm()", "true"}, {"pad:isDown('accept')", "true"}});

  // Setting the flag does not rebuild the definitions; the next
  // initMappings reads the switch again.
  ASSERT_TRUE(Runs("F.setUsingSwappedConfirm(nil)"));
  ExpectTexts({{"F.getUsingSwappedConfirm()", "false"}, {"pad:isDown('accept')", "true"}});
  ASSERT_TRUE(Runs("F.initMappings(env)"));
  EXPECT_EQ(Eval("F.getUsingSwappedConfirm()"), "true");
  EXPECT_TRUE(Fails("F.initMappings(5)", "CEnvironment"));
}

TEST_F(ControllerFunctionsTest, ChannelQueriesFallToTheSecondaryAndReadNothingWhenOff) {
  m_keyboard.SetValue(kRightShift, 0.75f);
  m_pad.SetValue(0, -0.5f);
  ExpectTexts({
      {"keyboard:getChannel('shift')", "0.75"},
      {"keyboard:getChannelRaw('shift')", "0.75"},
      {"keyboard:isDown('shift')", "true"},
      {"keyboard:getChannel('no such name')", "0"},
      {"keyboard:isDown('no such name')", "false"},
      {"pad:getChannel('ljoy-x')", "-0.5"},
      {"pad:isDown('ljoy-x')", "false"},  // down means above 0
  });
  m_keyboard.SetValue(kLeftShift, 0.25f);
  EXPECT_EQ(Eval("keyboard:getChannel('shift')"), "0.25");  // the primary when it is not at rest

  m_keyboard.Change(kRightShift, 1.0f);
  m_keyboard.SetEnabled(false);
  ExpectTexts({{"keyboard:getChannel('shift')", "0"},
               {"keyboard:isDown('shift')", "false"},
               {"keyboard:wasPressed('shift')", "false"}});
  m_keyboard.SetEnabled(true);
  m_keyboard.SetConnected(false);
  ExpectTexts({{"keyboard:getChannel('shift')", "0"},
               {"keyboard:isDown('shift')", "false"},
               {"keyboard:wasPressed('shift')", "false"},
               {"keyboard:getEvent(1).channel", "187"}});  // the event list reads unchanged
  EXPECT_EQ(paInputChannelQuery(m_keyboard, paString::FromCString("shift")), 0.0f);
}

TEST_F(ControllerFunctionsTest, PressesAndReleasesComeFromThisFramesEvents) {
  m_pad.Change(kCross, 1.0f);
  m_keyboard.Change(kRightShift, 0.0f);
  ExpectTexts({
      {"pad:wasPressed('cross')", "true"},
      {"pad:wasReleased('cross')", "false"},
      {"pad:wasPressed('circle')", "false"},
      {"keyboard:wasReleased('shift')", "true"},  // through the secondary channel
      {"keyboard:wasPressed('shift')", "false"},
  });
  m_pad.NewFrame();
  EXPECT_EQ(Eval("pad:wasPressed('cross')"), "false");
  EXPECT_EQ(Eval("pad:isDown('cross')"), "true");
}

TEST_F(ControllerFunctionsTest, EventsAreReadByOneBasedIndexWithinTheCount) {
  m_pad.Change(kCross, 1.0f);
  m_pad.Change(kCircle, 0.5f);
  ExpectTexts({{"pad:getEvent(1).channel", "7"}, {"pad:getEvent(2).value", "0.5"}});
  ExpectErrors({
      {"pad:getEvent(0)", "expected an integer from 1 to 2"},
      {"pad:getEvent(3)", "expected an integer from 1 to 2"},
      {"keyboard:getEvent(1)", "no events"},
  });
}

TEST_F(ControllerFunctionsTest, TouchGesturesNeedAGestureOfTheAskedType) {
  // No device of this platform reports gestures.
  ExpectTexts({{"pad:touchGestureDetected(ETouchGestureType.Fling)", "nil"},
               {"pad:touchGestureDetected('LongPress')", "nil"}});
  EXPECT_TRUE(Fails("pad:touchGestureDetected(6)", "ETouchGestureType expected"));
}

TEST_F(ControllerFunctionsTest, AReportedGestureOfTheAskedTypeComesBackAsACopy) {
  paGesturePad touchPad;
  touchPad.gesture.type = static_cast<int32_t>(ETouchGestureType::LongPress);
  touchPad.gesture.axis = paVec2{0.5f, 0.25f};
  SetGlobalObject("touch", *paGetInputDeviceRecord(), static_cast<CInputDevice*>(&touchPad));
  ExpectTexts({{"touch:touchGestureDetected('Fling')", "nil"},
               {"touch:touchGestureDetected(2).type == ETouchGestureType.LongPress", "true"},
               {"touch:touchGestureDetected(ETouchGestureType.LongPress).axis.x", "0.5"}});
  // A copy: changing it leaves the device's gesture alone.
  ASSERT_TRUE(Runs("g = touch:touchGestureDetected('LongPress') g.axis = vec2(1, 1)"));
  EXPECT_EQ(touchPad.gesture.axis.x, 0.5f);
}

}  // namespace
