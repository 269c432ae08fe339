#include <gtest/gtest.h>

#include "engine/input/input_event.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "input_object_fixture.h"

namespace {

// Scripts reach the control manager as its interface class, as the service
// map hands it over.
class InputObjectLuaTest : public InputObjectTest {
 protected:
  void SetUp() override {
    InputObjectTest::SetUp();
    SetGlobalObject("controls", *paGetInputControlManagerInterfaceRecord(),
                    static_cast<CIInputControlManager*>(&manager));
    ASSERT_TRUE(Runs("padInfo = CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)"));
  }
};

TEST_F(InputObjectLuaTest, UpdateAndBindingFromScripts) {
  DefineActions("{[0] = {trigger = 1, timeout = 1}}");
  Bind("Gamepad", 0, 0, kCross);
  ASSERT_TRUE(Runs("input = CInput() input:bindToController(controls, padInfo)"));
  pad.SetValue(kCross, 1.0f);
  ASSERT_TRUE(Runs("input:update(0.1) input:update(Time.FromSeconds(0.1))"));
  ExpectTexts({
      {"input:getNumDevices()", "1"},
      {"input:getInputDevice(1) == controls:getDefaultController(EDeviceType.Pad)", "true"},
      {"input:connected()", "true"},
      {"input:connectedPad()", "true"},
      {"input:connectedKeyboardAndMouse()", "false"},
      {"input:getPadInfo().controllerIndex", "1"},
      {"input:isDown('cross')", "true"},
      {"input:getInputChannel(0)", "1"},
      {"input:getInputChannel(EInputType.Global_MovePlayerLeft)", "1"},
      {"input:getInputAxis(1, 0)", "1"},
      {"input:getIsKeyboard()", "false"},
      {"input:touchControlsEnabled()", "false"},
      {"input.lastInputFromPad", "true"},
  });
  ASSERT_TRUE(Runs("input:bindToKeyboardMouse(controls, true)"));
  ExpectTexts({
      {"input:getNumDevices()", "2"},
      {"input:getIsKeyboard()", "true"},
      {"input:getInputType('escape')", "keyboard"},
      {"input:getPadInfo()", "nil"},
  });
  ASSERT_TRUE(Runs("input:bindToKeyboardMouse(controls)"));
  EXPECT_EQ(Eval("input:getNumDevices()"), "4");
}

TEST_F(InputObjectLuaTest, ScriptMistakesAreLuaErrors) {
  ASSERT_TRUE(Runs("input = CInput() input:bindToController(controls, padInfo)"));
  ExpectErrors({
      {"input:getInputDevice(0)", "expected an integer from 1 to 1"},
      {"input:getInputDevice(2)", "expected an integer from 1 to 1"},
      {"CInput():getInputDevice(1)", "no controller is bound"},
      {"input:getInputChannel(512)", "EInputType"},
      {"input:getInputAxis(0, -1)", "EInputType"},
      {"input:addStickMapping({positive = 7}, 'ljoy-x-proxy')", "key name expected"},
      {"input:setStickPatternRules({}, {inputDistanceThreshold = 0.5})", "maxSampleInterval"},
      {"input:setStickPatternRules({}, {maxSampleInterval = 0.1})", "inputDistanceThreshold"},
      {"input:setFlingGestureRules({}, {minSpeedToStartFling = 1})", "maxAngleToInvalidateFling"},
      {"input.virtualController:setInputChannelValue(36, 1)", "EGamepadChannel"},
      {"input.virtualController:setInputChannelValue('NoSuchChannel', 1)", "EGamepadChannel"},
  });
  // Good settings are taken; a proxy name outside the six is ignored.
  EXPECT_TRUE(Runs("input:setStickPatternRules({}, {maxSampleInterval = Time.FromSeconds(0.1),"
                   " inputDistanceThreshold = 0.5})"));
  EXPECT_TRUE(Runs("input:setFlingGestureRules({}, {minSpeedToStartFling = 10,"
                   " maxAngleToInvalidateFling = 90, multiFingerFlingTimeout = 0.1})"));
  EXPECT_TRUE(Runs("input:addStickMapping({positive = 'd', negative = 'a'}, 'escape')"));
}

TEST_F(InputObjectLuaTest, VirtualPadDrivesQueriesWithoutEvents) {
  ASSERT_TRUE(Runs("input = CInput() input:bindToController(controls, padInfo)"
                   " vpad = input.virtualController"
                   " vpad:setInputChannelValue('FaceDown', 1)"
                   " vpad:setInputChannelValue(EGamepadChannel.LeftThumb_X, -0.5)"
                   " input.virtualController = nil"));
  ExpectTexts({
      {"input:isDown('cross')", "true"},
      {"input:wasPressed('cross')", "false"},
      {"vpad:isDown('cross')", "true"},
      {"vpad:getEventCount()", "0"},
      {"vpad:getChannel('ljoy-x')", "-0.5"},
      {"vpad.controllerInfo.type == EDeviceType.Pad", "true"},
      {"input.virtualController == vpad", "true"},
  });
  // The pad keeps its input object alive while a script holds it.
  ASSERT_TRUE(Runs("input = nil collectgarbage() collectgarbage()"));
  FullGc();
  EXPECT_EQ(Eval("vpad:isDown('cross')"), "true");
  EXPECT_TRUE(Fails("vpad:dispose()", "dispose"));
}

TEST_F(InputObjectLuaTest, KeySticksFromScripts) {
  ASSERT_TRUE(Runs("input = CInput() input:bindToKeyboardMouse(controls, true)"
                   " input:addStickMapping({positive = 'd', negative = 'a'}, 'ljoy-x-proxy')"
                   " input:add2DStickMapping({up = 'w', down = 's', left = 'a', right = 'd'}, 'ljoy-xy-proxy')"));
  keyboard.SetValue(Key("a"), 1.0f);
  keyboard.SetValue(Key("w"), 1.0f);
  ExpectTexts({{"input:getChannel('ljoy-x-proxy')", "-1"},
               {"math.abs(input:getChannel('ljoy-xy-proxy') - math.sqrt(2)) < 1e-6", "true"},
               {"input:getChannelRaw('ljoy-x-proxy')", "0"}});
}

TEST_F(InputObjectLuaTest, EventsAndActionKeys) {
  CInputEvent event;
  event.sticks[0] = 0.5f;
  event.sticks[1] = -0.25f;
  event.sticks[2] = 1.0f;
  event.sticks[3] = 0.75f;
  event.gesture.type = 2;
  event.fling.id = 3;
  paLuaStack<CInputEvent>::Push(L, event);
  lua_setglobal(L, "event");
  ExpectTexts({
      {"event:getStickDir('left').x", "0.5"},
      {"event:getStickDir('left').y", "-0.25"},
      {"event:getStickDir('right').x", "1"},
      {"event:getStickDir('anything').y", "0.75"},
      {"event:getGestureInfo().type == ETouchGestureType.LongPress", "true"},
      {"event:getTriggeredEventFlingInfo().id", "3"},
      {"CInputActionKey('Serve', 'Basic').groupName", "Serve"},
      {"CInputActionKey('Serve', 'Basic').eventName", "Basic"},
  });
  EXPECT_TRUE(Fails("CInputActionKey('Serve')", "string"));

  const paString group = paString::FromCString("Serve");
  const paString name = paString::FromCString("Basic");
  const CInputActionKey key(group, name);
  EXPECT_EQ(static_cast<uint32_t>(key.hash), group.GetHash() ^ name.GetHash());
  EXPECT_EQ(CInputActionKey(group, group).hash, 0);
}

}  // namespace
