#include "engine/input/stick_pattern_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <lua.hpp>
#include <vector>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/scripted_input_device.h"
#include "engine/input/touch_gesture.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

constexpr int32_t kLeft = paStickPatternTracker::kLeftStick;
constexpr int32_t kRight = paStickPatternTracker::kRightStick;
constexpr int32_t kRightX = static_cast<int32_t>(EGamepadChannel::RightThumb_X);
constexpr int32_t kRightY = static_cast<int32_t>(EGamepadChannel::RightThumb_Y);
constexpr int32_t kRoll180To0CW = static_cast<int32_t>(EStickPattern::Roll180To0CW);

paTime Seconds(double seconds) { return paTime::FromSecondsDouble(seconds); }

// The last sample of the stick's ring, or a zero sample.
paStickSample LastSample(const paStickPatternTracker& tracker, int32_t stick) {
  const int32_t count = tracker.GetSampleCount(stick);
  return count > 0 ? *tracker.GetSample(stick, count - 1) : paStickSample{};
}

// Records a sample of magnitude `magnitude` at `angle` degrees (clockwise
// from up) whatever the gating.
void AddAtAngle(paStickPatternTracker& tracker, int32_t stick, float angle, float magnitude, paTime time) {
  const float radians = angle / 57.29578f;
  (void)tracker.AddSample(stick, LastSample(tracker, stick), magnitude * std::sin(radians),
                          magnitude * std::cos(radians), time);
}

TEST(StickPatternTracker, SampleAnglesAreClockwiseFromUp) {
  struct Case {
    float x, y, angle;
  };
  paStickPatternTracker tracker;
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 90}, Case{0, -1, 180}, Case{-1, 0, 270}, Case{-0.5f, 0.5f, 315}}) {
    const paStickSample sample = tracker.AddSample(kRight, {}, c.x, c.y, Seconds(1));
    EXPECT_NEAR(sample.angle, c.angle, 1e-3f) << c.x << ", " << c.y;
    EXPECT_GE(sample.angle, 0.0f);
    EXPECT_LT(sample.angle, 360.0f);
    EXPECT_FLOAT_EQ(sample.magnitude, std::sqrt(c.x * c.x + c.y * c.y));
  }
  EXPECT_EQ(tracker.GetSampleCount(kRight), 5);
  EXPECT_EQ(tracker.GetSampleCount(kLeft), 0);
}

TEST(StickPatternTracker, NearTheCentreRecordsAtMostOncePerInterval) {
  paStickPatternTracker tracker;
  tracker.SetInputDistanceThreshold(0.5f);
  tracker.SetMaxSampleInterval(Seconds(0.1));
  paStickSample previous = tracker.AddSample(kLeft, {}, 1.0f, 0.0f, Seconds(1.0));
  ASSERT_EQ(tracker.GetSampleCount(kLeft), 1);

  // A creeping stick: only the samples 0.1 s after the last recorded one.
  struct Step {
    double time;
    bool recorded;
  };
  for (const Step& step : {Step{1.05, false}, Step{1.10, true}, Step{1.15, false}, Step{1.19, false},
                           Step{1.20, true}}) {
    const int32_t before = tracker.GetSampleCount(kLeft);
    previous = tracker.AddSample(kLeft, previous, 0.1f, 0.1f, Seconds(step.time));
    EXPECT_EQ(tracker.GetSampleCount(kLeft), before + (step.recorded ? 1 : 0)) << step.time;
  }
  // Far enough out, every sample counts.
  previous = tracker.AddSample(kLeft, previous, 0.0f, 0.6f, Seconds(1.201));
  EXPECT_EQ(tracker.GetSampleCount(kLeft), 4);

  // A stick that does not move sends no events and adds nothing.
  paScriptedInputDevice pad(EDeviceType::Pad, kPadChannelCount, 0);
  pad.SetValue(0, 0.6f);
  tracker.Update(pad);
  EXPECT_EQ(tracker.GetSampleCount(kLeft), 4);
  EXPECT_EQ(tracker.GetSampleCount(kRight), 0);

  // Stick names other than the thumb buttons have no ring.
  EXPECT_EQ(tracker.AddSample(36, previous, 1.0f, 0.0f, Seconds(2)).time, previous.time);
  EXPECT_EQ(tracker.GetSampleCount(36), 0);
}

TEST(StickPatternTracker, FullRingDropsTheOldest) {
  paStickPatternTracker tracker;
  for (int32_t i = 0; i < 255; ++i) (void)tracker.AddSample(kRight, {}, 1.0f, 0.0f, paTime(i));
  EXPECT_EQ(tracker.GetSampleCount(kRight), 255);
  EXPECT_EQ(tracker.GetSample(kRight, 0)->time, paTime(0));

  (void)tracker.AddSample(kRight, {}, 1.0f, 0.0f, paTime(255));
  EXPECT_EQ(tracker.GetSampleCount(kRight), 255);
  EXPECT_EQ(tracker.GetSample(kRight, 0)->time, paTime(1));
  EXPECT_EQ(tracker.GetSample(kRight, 254)->time, paTime(255));
  EXPECT_EQ(tracker.GetSample(kRight, 255), nullptr);

  // Many laps later the ring still keeps the newest 255 in order.
  for (int32_t i = 256; i < 1000; ++i) (void)tracker.AddSample(kRight, {}, 1.0f, 0.0f, paTime(i));
  EXPECT_EQ(tracker.GetSampleCount(kRight), 255);
  EXPECT_EQ(tracker.GetSample(kRight, 0)->time, paTime(745));

  tracker.Reset();
  EXPECT_EQ(tracker.GetSampleCount(kRight), 0);
}

TEST(StickPatternTracker, DetectRoll180To0Clockwise) {
  struct Sample {
    float angle;
    float magnitude;
    double age;  // seconds before now
  };
  struct Case {
    const char* name;
    std::vector<Sample> samples;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"clockwise roll", {{180, 1, 0.4}, {225, 1, 0.3}, {270, 1, 0.2}, {315, 1, 0.1}, {355, 1, 0.0}}, true},
      {"anticlockwise roll", {{180, 1, 0.4}, {135, 1, 0.3}, {90, 1, 0.2}, {45, 1, 0.1}, {5, 1, 0.0}}, false},
      {"start within tolerance", {{205, 1, 0.3}, {260, 1, 0.2}, {330, 1, 0.1}}, true},
      {"never at the start", {{225, 1, 0.3}, {270, 1, 0.2}, {315, 1, 0.1}, {355, 1, 0.0}}, false},
      {"dip below the magnitude", {{180, 1, 0.4}, {225, 1, 0.3}, {270, 0.5f, 0.2}, {315, 1, 0.1}, {355, 1, 0.0}}, false},
      {"start older than the window", {{180, 1, 0.8}, {225, 1, 0.3}, {270, 1, 0.2}, {315, 1, 0.1}, {355, 1, 0.0}}, false},
      {"turn back then on", {{180, 1, 0.5}, {225, 1, 0.4}, {200, 1, 0.3}, {270, 1, 0.2}, {355, 1, 0.1}}, false},
      {"restart after a turn back", {{180, 1, 0.5}, {150, 1, 0.4}, {185, 1, 0.3}, {270, 1, 0.2}, {355, 1, 0.1}}, true},
  };
  const paTime now = Seconds(100);
  for (const Case& c : cases) {
    paStickPatternTracker tracker;
    ASSERT_TRUE(tracker.SetRule(kRoll180To0CW, {0.5f, 180.0f, 0.0f, 30.0f, 30.0f, true}));
    for (const Sample& s : c.samples) AddAtAngle(tracker, kRight, s.angle, s.magnitude, now - Seconds(s.age));
    ASSERT_EQ(tracker.GetSampleCount(kRight), static_cast<int32_t>(c.samples.size()));
    EXPECT_EQ(tracker.Detect(kRight, kRoll180To0CW, Seconds(0.5), now), c.expected) << c.name;
    // The other stick and names that are no stick see nothing.
    EXPECT_FALSE(tracker.Detect(kLeft, kRoll180To0CW, Seconds(0.5), now)) << c.name;
    EXPECT_FALSE(tracker.Detect(36, kRoll180To0CW, Seconds(0.5), now)) << c.name;
  }
}

TEST(StickPatternTracker, PatternsOutsideTheRulesAreRefused) {
  paStickPatternTracker tracker;
  for (int32_t pattern : {-1, 13, 1000}) {
    EXPECT_FALSE(tracker.SetRule(pattern, {})) << pattern;
    EXPECT_EQ(tracker.GetRule(pattern), nullptr) << pattern;
  }
  // A pattern whose rule would fire on any sample still answers false when
  // out of range.
  ASSERT_TRUE(tracker.SetRule(12, {0.0f, 90.0f, 90.0f, 180.0f, 180.0f, false}));
  AddAtAngle(tracker, kRight, 90, 1, Seconds(1));
  AddAtAngle(tracker, kRight, 90, 1, Seconds(1));
  EXPECT_TRUE(tracker.Detect(kRight, 12, Seconds(1), Seconds(1)));
  EXPECT_FALSE(tracker.Detect(kRight, 13, Seconds(1), Seconds(1)));
  EXPECT_FALSE(tracker.Detect(kRight, -1, Seconds(1), Seconds(1)));
}

// The samples a frame of right-stick events gives, as (x, y, time in us).
struct Expected {
  float x, y;
  int64_t time;
};
void ExpectRightSamples(const paStickPatternTracker& tracker, std::initializer_list<Expected> expected) {
  ASSERT_EQ(tracker.GetSampleCount(kRight), static_cast<int32_t>(expected.size()));
  int32_t i = 0;
  for (const Expected& e : expected) {
    const paStickSample& sample = *tracker.GetSample(kRight, i++);
    EXPECT_FLOAT_EQ(sample.x, e.x) << "sample " << i - 1;
    EXPECT_FLOAT_EQ(sample.y, e.y) << "sample " << i - 1;
    EXPECT_EQ(sample.time.GetMicroseconds(), e.time) << "sample " << i - 1;
  }
}

TEST(StickPatternTracker, UpdatePairsAxisEventsIntoSamples) {
  paStickPatternTracker tracker;
  tracker.SetInputDistanceThreshold(0.5f);
  tracker.SetMaxSampleInterval(Seconds(0.1));
  paScriptedInputDevice pad(EDeviceType::Pad, kPadChannelCount, 0);

  // X then Y in one frame make one sample at the time of the second.
  pad.Change(kRightX, 0.0f, paTime(1'000'000));
  pad.Change(kRightY, 0.8f, paTime(1'000'010));
  tracker.Update(pad);
  ExpectRightSamples(tracker, {{0.0f, 0.8f, 1'000'010}});

  // X alone while Y rests at 0.8: each X change pairs with the resting Y.
  pad.NewFrame();
  pad.Change(kRightX, 0.3f, paTime(1'100'000));
  pad.Change(kRightX, 0.6f, paTime(1'110'000));
  tracker.Update(pad);
  ExpectRightSamples(tracker, {{0.0f, 0.8f, 1'000'010}, {0.3f, 0.8f, 1'100'000}, {0.6f, 0.8f, 1'110'000}});

  // Interleaved pairs, with another channel's events in between ignored.
  pad.NewFrame();
  pad.Change(kRightY, 0.7f, paTime(1'200'000));
  pad.Change(7, 1.0f, paTime(1'200'001));
  pad.Change(kRightX, 0.7f, paTime(1'200'002));
  pad.Change(kRightX, -0.7f, paTime(1'300'000));
  pad.Change(kRightY, -0.7f, paTime(1'300'005));
  tracker.Update(pad);
  ExpectRightSamples(tracker, {{0.0f, 0.8f, 1'000'010},
                               {0.3f, 0.8f, 1'100'000},
                               {0.6f, 0.8f, 1'110'000},
                               {0.7f, 0.7f, 1'200'002},
                               {-0.7f, -0.7f, 1'300'005}});
  EXPECT_EQ(tracker.GetSampleCount(kLeft), 0);
}

// ---------------------------------------------------------------------------
// Rules from scripts.

class StickPatternLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    lua_pushlightuserdata(L, &m_tracker);
    lua_pushcclosure(L, &SetRules, 1);
    lua_setglobal(L, "setRules");
  }
  static int SetRules(lua_State* state) {
    static_cast<paStickPatternTracker*>(lua_touserdata(state, lua_upvalueindex(1)))->SetRules(state, 1);
    return 0;
  }
  paStickPatternTracker m_tracker;
};

TEST_F(StickPatternLuaTest, RulesByNameNumberOrValue) {
  ASSERT_TRUE(Runs(R"(
    setRules({
      Roll180To0CW = {minMagnitude = 0.5, degreesStart = 180, degreesEnd = 0, degreesStartTolerance = 30,
                      degreesEndTolerance = 25, clockwise = true},
      [EStickPattern.Roll90To0CCW] = {degreesStart = 90},
      [12] = {clockwise = false, degreesEnd = 180},
    }))"));
  const paStickPatternRule& roll = *m_tracker.GetRule(kRoll180To0CW);
  EXPECT_FLOAT_EQ(roll.minMagnitude, 0.5f);
  EXPECT_FLOAT_EQ(roll.degreesStart, 180.0f);
  EXPECT_FLOAT_EQ(roll.degreesEnd, 0.0f);
  EXPECT_FLOAT_EQ(roll.degreesStartTolerance, 30.0f);
  EXPECT_FLOAT_EQ(roll.degreesEndTolerance, 25.0f);
  EXPECT_TRUE(roll.clockwise);
  EXPECT_FLOAT_EQ(m_tracker.GetRule(4)->degreesStart, 90.0f);
  EXPECT_FLOAT_EQ(m_tracker.GetRule(4)->minMagnitude, 0.0f);  // absent fields read as 0
  EXPECT_FLOAT_EQ(m_tracker.GetRule(12)->degreesEnd, 180.0f);

  // A table with its own "__pairs" is walked through it.
  ASSERT_TRUE(Runs(R"(
    local hidden = {[3] = {degreesStart = 45}}
    setRules(setmetatable({}, {__pairs = function() return next, hidden, nil end})))"));
  EXPECT_FLOAT_EQ(m_tracker.GetRule(3)->degreesStart, 45.0f);
}

TEST_F(StickPatternLuaTest, BadRulesAreLuaErrorsAndChangeNothing) {
  ASSERT_TRUE(Runs("setRules({[1] = {degreesStart = 10}})"));
  ExpectErrors({
      {"setRules({[13] = {}})", "EStickPattern"},
      {"setRules({[-1] = {}})", "EStickPattern"},
      {"setRules({Bogus = {}})", "EStickPattern"},
      {"setRules({[1] = 5})", "table expected"},
      {"setRules({[1] = {degreesStart = 'far', degreesEnd = 3}})", "'degreesStart': number expected"},
      {"setRules({[1] = {degreesEnd = 3, clockwise = 1}})", "'clockwise': boolean expected"},
      {"setRules(7)", "table expected"},
  });
  EXPECT_FLOAT_EQ(m_tracker.GetRule(1)->degreesStart, 10.0f);
  EXPECT_FLOAT_EQ(m_tracker.GetRule(1)->degreesEnd, 0.0f);
}

TEST_F(StickPatternLuaTest, TouchGestureInfoFromLua) {
  ExpectTrue({
      "CTouchGestureInfo().type == ETouchGestureType.None",
      "CTouchGestureInfo().axis.x == 0 and CTouchGestureInfo().velocity.y == 0",
  });
  ASSERT_TRUE(Runs(R"(
    g = CTouchGestureInfo()
    g.type = "Fling"
    g.axis = vec2(1, 2)
    g.axis2 = vec2(-3, 4)
    g.velocity = vec2(5, -6)
    copy = g
    h = CTouchGestureInfo()
    h.type = 4)"));
  ExpectTrue({
      "g.type == ETouchGestureType.Fling",
      "h.type == ETouchGestureType.ShowPress",
      "g.axis.x == 1 and g.axis.y == 2 and g.axis2.x == -3 and g.velocity.y == -6",
  });
  ExpectErrors({
      {"CTouchGestureInfo().type = 6", "ETouchGestureType"},
      {"CTouchGestureInfo().type = 'Swipe'", "ETouchGestureType"},
      {"CTouchGestureInfo().axis = 3", "vec2"},
  });
}

}  // namespace
