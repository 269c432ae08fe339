#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input_action_types.h"
#include "engine/input/touch_gesture.h"
#include "gesture_pad.h"
#include "input_object_fixture.h"

namespace {

using InputTriggerTest = InputObjectTest;

// One update of a trigger script: what the test does before it, the pad's
// cross value and the time step; then whether the record is pending and,
// when `read`, what a consumer's read gives.
struct Step {
  double dt;
  float value;
  bool pending;
  enum Read { None, Gives, GivesNothing } read = None;
  enum Before { Nothing, Suppress, Force } before = Nothing;
};

struct TriggerCase {
  const char* name;
  ETriggerType trigger;
  double timeout;
  double deadzone;
  std::vector<Step> steps;
};

TEST_F(InputTriggerTest, TriggerRulesOverScriptedPresses) {
  using enum ETriggerType;
  const TriggerCase cases[] = {
      {"press read within the time-out is consumed",
       Press, 0.25, 0.1,
       {{0.1, 1, true}, {0.1, 1, true}, {0.1, 1, true, Step::Gives}, {0.1, 1, false, Step::GivesNothing}}},
      {"press read after the time-out gives nothing",
       Press, 0.25, 0.1,
       {{0.1, 1, true}, {0.1, 1, true}, {0.1, 1, true}, {0.1, 1, true, Step::GivesNothing}}},
      {"release fires on the release frame only",
       Release, 0.25, 0.1,
       {{0.1, 1, false}, {0.1, 0, true, Step::Gives}, {0.1, 0, false}}},
      {"down is pending while held and not consumed",
       Down, 0.25, 0.1,
       {{0.1, 1, true, Step::Gives}, {0.1, 1, true, Step::Gives}, {0.1, 0, false, Step::GivesNothing}}},
      {"hold fires from its time-out while held",
       Hold, 1.0, 0.1,
       {{0.5, 1, false}, {0.5, 1, false}, {0.5, 1, true, Step::Gives}, {0.5, 1, true}, {0.5, 0, false}}},
      {"tap is never pending by itself", Tap, 0.25, 0.1, {{0.1, 1, false}, {0.1, 0, false}, {0.1, 1, false}}},
      {"up is never pending by itself", Up, 0.25, 0.1, {{0.1, 1, false}, {0.1, 0, false}}},
      {"double tap: second press 0.2 s after the release",
       DoubleTap, 0.3, 0.1,
       {{0.5, 0, false}, {0.1, 1, false}, {0.1, 0, false}, {0.2, 1, true, Step::Gives}}},
      {"double tap: second press 0.4 s after the release",
       DoubleTap, 0.3, 0.1,
       {{0.5, 0, false}, {0.1, 1, false}, {0.1, 0, false}, {0.2, 0, false}, {0.2, 1, false}}},
      {"a value below the dead zone is not active", Down, 0.25, 0.1, {{0.1, 0.05f, false}, {0.1, 0.1f, true}}},
      // A bound slot with dead zone 0 counts a resting channel as active
      // (0 <= 0); scripts default to 0.1.
      {"dead zone 0 is active at rest", Down, 0.25, 0.0, {{0.1, 0, true}}},
      {"a suppressed press is swallowed once",
       Press, 0.25, 0.1,
       {{0.1, 1, false, Step::None, Step::Suppress}, {0.1, 0, false}, {0.1, 1, true}}},
      {"a forced action is pending whatever the input",
       Press, 0.25, 0.1,
       {{0.1, 0, true, Step::Gives, Step::Force}, {0.1, 0, false}}},
      // Updates with a zero time step (legal screens) neither repeat a press
      // nor invent a release.
      {"a held press does not fire again on zero steps",
       Press, 0.25, 0.1,
       {{0.1, 1, true, Step::Gives}, {0.0, 1, false}, {0.0, 1, false}}},
      {"a release never pressed does not fire on zero steps",
       Release, 0.25, 0.1,
       {{0.0, 0, false}, {0.0, 0, false}, {0.1, 0, false}}},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    DefineActions("{[0] = {trigger = " + std::to_string(static_cast<int>(c.trigger)) +
                  ", timeout = " + std::to_string(c.timeout) + ", deadzone = " + std::to_string(c.deadzone) + "}}");
    Bind("Gamepad", 0, 0, kCross);
    pad.SetValue(kCross, 0.0f);
    auto input = MakeInput();
    input->BindToController(&manager, PadInfo());
    int index = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      if (step.before == Step::Suppress) input->SuppressNextTrigger(0);
      if (step.before == Step::Force) input->ForceAction(0);
      pad.SetValue(kCross, step.value);
      input->Update(paTime::FromSecondsDouble(step.dt));
      ASSERT_NE(input->FindRecord(0), nullptr);
      EXPECT_EQ(input->FindRecord(0)->pending, step.pending);
      if (step.read != Step::None) {
        CInputEvent event;
        EXPECT_EQ(input->ReadActionEvent(0, &event), step.read == Step::Gives);
      }
    }
  }
}

TEST_F(InputTriggerTest, HoldCapturesTheSticksOfThePressFrame) {
  DefineActions("{[0] = {trigger = 5, timeout = 1}}");
  Bind("Gamepad", 0, 0, kCross);
  auto input = MakeInput();
  input->BindToController(&manager, PadInfo());
  pad.SetValue(kCross, 1.0f);
  pad.SetValue(0, 0.25f);  // left stick x at the press
  input->Update(paTime::FromSeconds(0.5f));
  pad.SetValue(0, -0.75f);
  input->Update(paTime::FromSeconds(0.5f));
  input->Update(paTime::FromSeconds(0.5f));
  CInputEvent event;
  ASSERT_TRUE(input->ReadActionEvent(0, &event));
  EXPECT_FLOAT_EQ(event.sticks[0], 0.25f);
  EXPECT_EQ(event.fling.id, -1);
  EXPECT_EQ(event.input, input.get());
}

TEST_F(InputTriggerTest, UpdatesWithoutAConnectedDeviceChangeNothing) {
  DefineActions("{[0] = {trigger = 1, timeout = 1}}");
  Bind("Gamepad", 0, 0, kCross);
  auto input = MakeInput();
  input->BindToController(&manager, PadInfo());
  input->Update(paTime::FromSeconds(0.5f));
  pad.SetConnected(false);
  pad.SetValue(kCross, 1.0f);
  input->Update(paTime::FromSeconds(0.5f));
  const paInputActionRecord& record = *input->FindRecord(0);
  EXPECT_FALSE(record.down);
  EXPECT_FALSE(record.pending);
  EXPECT_EQ(record.downTime, paTime::FromSeconds(0.5f));
  EXPECT_EQ(record.sinceTriggered, paTime::FromSeconds(0.5f));
  CInputControllerInfo changed;
  EXPECT_FALSE(input->GetConnectionChange(false, &changed));
}

// Records are found by action id even when the defined ids have gaps.
TEST_F(InputTriggerTest, RecordsAreFoundByActionIdAcrossGaps) {
  DefineActions("{[0] = {trigger = 1}, [2] = {trigger = 3, timeout = 0.5}}");
  Bind("Gamepad", 2, 0, kCross);
  auto input = MakeInput();
  EXPECT_EQ(input->GetRecordCount(), 2);
  EXPECT_EQ(input->FindRecord(1), nullptr);
  ASSERT_NE(input->FindRecord(2), nullptr);
  EXPECT_EQ(input->FindRecord(2)->properties, paInputActionProperties::Get(2));
  EXPECT_EQ(input->FindRecord(512), nullptr);
  input->ForceAction(1);    // undefined: ignored
  input->ForceAction(-1);   // outside the ids: ignored
  input->BindToController(&manager, PadInfo());
  pad.SetValue(kCross, 1.0f);
  input->Update(paTime::FromSeconds(0.1f));
  EXPECT_TRUE(input->FindRecord(2)->pending);
  EXPECT_FALSE(input->FindRecord(0)->pending);
  EXPECT_FALSE(input->ReadActionEvent(1, nullptr));
}

TEST_F(InputTriggerTest, TouchGestureActionsFollowTheCurrentGesture) {
  paGesturePad touchPad;
  ASSERT_TRUE(list.Add(&touchPad));
  const int32_t longPress = static_cast<int32_t>(ETouchGestureType::LongPress);
  DefineActions("{[0] = {trigger = 3, touchGesture = " + std::to_string(longPress) + "}}");
  auto input = MakeInput();
  CInputControllerInfo info = PadInfo(1);
  input->BindToController(&manager, info);

  struct Case {
    int32_t type;
    bool pending;
  } cases[] = {{0, false}, {static_cast<int32_t>(ETouchGestureType::Fling), false}, {longPress, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    touchPad.gesture.type = c.type;
    touchPad.gesture.axis = paVec2{0.5f, 0.25f};
    input->Update(paTime::FromSeconds(0.1f));
    EXPECT_EQ(input->FindRecord(0)->pending, c.pending);
    EXPECT_EQ(input->GetCurrentGesture().type, c.type);
  }
  touchPad.gesture.type = longPress;
  input->Update(paTime::FromSeconds(0.1f));
  CInputEvent event;
  ASSERT_TRUE(input->ReadActionEvent(0, &event));
  EXPECT_EQ(event.gesture.type, longPress);
  EXPECT_EQ(event.gesture.axis.x, 0.5f);
  EXPECT_FALSE(input->FindRecord(0)->pending);  // consumed
}

}  // namespace
