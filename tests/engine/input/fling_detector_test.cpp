#include "engine/input/fling_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/scripted_input_device.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

constexpr int32_t kSingle = static_cast<int32_t>(EFlingGesture::Single);
constexpr int32_t kDoubleFast = static_cast<int32_t>(EFlingGesture::DoubleFast);
const paTime kStep = paTime::FromMicroseconds(100'000);  // 0.1 s

// A mouse the test drags: 100 pixels to the inch, so 1000 px/s is 10 in/s.
class FlingTest : public ::testing::Test {
 protected:
  FlingTest() { detector.SetPixelsPerInch(100.0f, 100.0f); }

  // One update with the left button held at (x, y).
  void Hold(float x, float y, paTime dt = kStep) {
    mouse.SetValue(paMouseChannel::X, x);
    mouse.SetValue(paMouseChannel::Y, y);
    mouse.SetValue(paMouseChannel::Left, 1.0f);
    detector.Update(mouse, dt);
  }
  void Drag(std::initializer_list<paVec2> points, paTime dt = kStep) {
    for (const paVec2& p : points) Hold(p.x, p.y, dt);
  }
  void Release(paTime dt = kStep) {
    mouse.SetValue(paMouseChannel::Left, 0.0f);
    detector.Update(mouse, dt);
  }
  const CFlingSummary& Summary() const { return detector.GetSummary(0); }

  paScriptedInputDevice mouse{EDeviceType::Mouse, kMouseChannelCount};
  CFlingDetector detector;
};

void ExpectVec(const paVec2& actual, float x, float y, const char* what) {
  EXPECT_NEAR(actual.x, x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, y, 1e-3f) << what;
}

void ExpectFinite(const CFlingSummary& s) {
  for (float v : {s.startPosition.x, s.startPosition.y, s.endPosition.x, s.endPosition.y, s.finalVelocity.x,
                  s.finalVelocity.y, s.finalVelocityInchPerSec.x, s.finalVelocityInchPerSec.y, s.averageSpeed,
                  s.deviationFromAverageSpeed}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(FlingTest, ReleasedDragIsSummarisedFromItsLastSteps) {
  EXPECT_EQ(Summary().id, -1);
  // Ten samples, each step 10 px longer than the one before.
  Drag({{0, 0}, {10, 0}, {30, 0}, {60, 0}, {100, 0}, {150, 0}, {210, 0}, {280, 0}, {360, 0}, {450, 0}});
  EXPECT_EQ(detector.GetTrackLength(0), 10);
  EXPECT_EQ(Summary().id, -1);  // nothing until the release
  Release();

  const CFlingSummary& s = Summary();
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.time, detector.GetClock());
  EXPECT_EQ(s.time, paTime::FromMicroseconds(1'100'000));
  EXPECT_EQ(detector.GetTrackLength(0), 0);
  ExpectVec(s.startPosition, 0, 0, "start");
  ExpectVec(s.endPosition, 450, 0, "end");
  // m = 2: only the last step (90 px in 0.1 s) gives the final velocity.
  ExpectVec(s.finalVelocity, 900, 0, "velocity");
  ExpectVec(s.finalVelocityInchPerSec, 9, 0, "velocity in inches");
  // 4.5 inches in 0.9 s; step speeds 1..9 in/s spread by 20 / 45 around 5.
  EXPECT_NEAR(s.averageSpeed, 5.0f, 1e-4f);
  EXPECT_NEAR(s.deviationFromAverageSpeed, 20.0f / 45.0f, 1e-4f);

  // The next stroke's summary counts on from this one.
  Drag({{0, 0}, {0, 100}});
  Release();
  EXPECT_EQ(Summary().id, 1);
  ExpectVec(Summary().finalVelocity, 0, 1000, "downward velocity");
}

TEST_F(FlingTest, LongerDragsAverageTheirLastFifth) {
  // 20 samples: m = 4, so the last three steps (10, 10, 40 px over 0.3 s).
  std::vector<paVec2> points;
  for (int32_t i = 0; i < 17; ++i) points.push_back({static_cast<float>(10 * i), 0});
  for (float x : {170.0f, 180.0f, 220.0f}) points.push_back({x, 0});
  for (const paVec2& p : points) Hold(p.x, p.y);
  Release();
  ExpectVec(Summary().finalVelocity, 60.0f / 0.3f, 0, "velocity");
}

TEST_F(FlingTest, PathsRestartOnSharpTurnsAndSlowStarts) {
  struct Case {
    const char* name;
    std::vector<paVec2> points;
    paVec2 start, end, velocity;
  };
  const std::vector<Case> cases = {
      // Back on itself (180 degrees) at 40: the path starts after the turn.
      {"reversal", {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {40, 0}, {20, 0}}, {40, 0}, {20, 0}, {-200, 0}},
      // A right angle is not more than 90 degrees: the path goes on.
      {"right angle", {{0, 0}, {20, 0}, {20, 20}}, {0, 0}, {20, 20}, {0, 200}},
      // 0.5 px in 0.1 s is 5 px/s, below 10: the path starts again there.
      {"slow start", {{0, 0}, {0.5f, 0}, {20.5f, 0}, {40.5f, 0}}, {0.5f, 0}, {40.5f, 0}, {200, 0}},
  };
  for (const Case& c : cases) {
    CFlingDetector fresh;
    fresh.SetPixelsPerInch(100.0f, 100.0f);
    for (const paVec2& p : c.points) {
      mouse.SetValue(paMouseChannel::X, p.x);
      mouse.SetValue(paMouseChannel::Y, p.y);
      mouse.SetValue(paMouseChannel::Left, 1.0f);
      fresh.Update(mouse, kStep);
    }
    mouse.SetValue(paMouseChannel::Left, 0.0f);
    fresh.Update(mouse, kStep);
    ExpectVec(fresh.GetSummary(0).startPosition, c.start.x, c.start.y, c.name);
    ExpectVec(fresh.GetSummary(0).endPosition, c.end.x, c.end.y, c.name);
    ExpectVec(fresh.GetSummary(0).finalVelocity, c.velocity.x, c.velocity.y, c.name);
  }
}

TEST_F(FlingTest, PressWithoutMovementGivesAStillSummaryThatMatchesNothing) {
  ASSERT_TRUE(detector.SetRule(kSingle, {{}, 180.0f, 0.0f, 1e12f, 1}));
  Drag({{5, 5}, {5, 5}, {5, 5}});
  Release();
  EXPECT_EQ(Summary().id, 0);
  ExpectVec(Summary().finalVelocity, 0, 0, "velocity");
  EXPECT_EQ(Summary().averageSpeed, 0.0f);
  EXPECT_FALSE(detector.Match(kSingle, nullptr));

  // A disabled mouse is a released one.
  Drag({{0, 0}, {100, 0}});
  mouse.SetEnabled(false);
  Hold(200, 0);
  EXPECT_EQ(Summary().id, 1);
  EXPECT_EQ(detector.GetTrackLength(0), 0);
}

TEST_F(FlingTest, RuleMatchesOnlyInTheReleaseUpdate) {
  // Single: to the right within 30 degrees, 5 to 100 in/s.
  const paFlingRule single{{1.0f, 0.0f}, 30.0f, 5.0f * 5.0f, 100.0f * 100.0f, 1};
  struct Case {
    const char* name;
    paVec2 step;  // pixels per 0.1 s
    bool matches;
  };
  for (const Case& c : {Case{"right at 10 in/s", {100, 0}, true}, Case{"20 degrees up", {94, 34.2f}, true},
                        Case{"45 degrees", {70.7f, 70.7f}, false}, Case{"left", {-100, 0}, false},
                        Case{"too slow", {4, 0}, false}, Case{"too fast", {1100, 0}, false},
                        Case{"at the maximum", {1000, 0}, true}}) {
    CFlingDetector fresh;
    fresh.SetPixelsPerInch(100.0f, 100.0f);
    EXPECT_FALSE(fresh.Match(kSingle, nullptr)) << "no rules yet";
    ASSERT_TRUE(fresh.SetRule(kSingle, single));
    for (int32_t i = 0; i < 4; ++i) {
      mouse.SetValue(paMouseChannel::X, c.step.x * static_cast<float>(i));
      mouse.SetValue(paMouseChannel::Y, c.step.y * static_cast<float>(i));
      mouse.SetValue(paMouseChannel::Left, 1.0f);
      fresh.Update(mouse, kStep);
      EXPECT_FALSE(fresh.Match(kSingle, nullptr)) << c.name << ": still held";
    }
    mouse.SetValue(paMouseChannel::Left, 0.0f);
    fresh.Update(mouse, kStep);
    CFlingSummary match;
    EXPECT_EQ(fresh.Match(kSingle, &match), c.matches) << c.name;
    if (c.matches) {
      EXPECT_EQ(match.id, -1);
      EXPECT_EQ(match.time, fresh.GetClock());
      ExpectVec(match.finalVelocity, c.step.x * 10, c.step.y * 10, c.name);
      ExpectVec(match.endPosition, c.step.x * 3, c.step.y * 3, c.name);
    }
    fresh.Update(mouse, kStep);
    EXPECT_FALSE(fresh.Match(kSingle, nullptr)) << c.name << ": the update after";
  }
}

TEST_F(FlingTest, RulesThatCannotMatch) {
  Drag({{0, 0}, {100, 0}});
  Release();
  ASSERT_GT(Summary().finalVelocity.x, 0.0f);
  for (int32_t pointers : {0, -1, 5}) {
    ASSERT_TRUE(detector.SetRule(kSingle, {{}, 180.0f, 0.0f, 1e12f, pointers}));
    EXPECT_FALSE(detector.Match(kSingle, nullptr)) << pointers << " pointers";
  }
  for (int32_t gesture : {-1, 15}) {
    EXPECT_FALSE(detector.SetRule(gesture, {}));
    EXPECT_FALSE(detector.Match(gesture, nullptr)) << gesture;
  }
  // Every other gesture keeps its default rule, which nothing meets.
  for (int32_t gesture = 0; gesture < CFlingDetector::kRuleCount; ++gesture) {
    if (gesture == kSingle) continue;
    EXPECT_FALSE(detector.Match(gesture, nullptr)) << gesture;
  }
}

TEST_F(FlingTest, ZeroTimeStepsNeverDivideByZero) {
  ASSERT_TRUE(detector.SetRule(kSingle, {{}, 180.0f, 0.0f, 1e30f, 1}));
  struct Case {
    const char* name;
    std::vector<int64_t> steps;  // microseconds per update; the last is the release
    bool moving;                 // a final velocity is expected
  };
  const std::vector<Case> cases = {
      {"every step zero", {0, 0, 0, 0, 0}, false},
      {"zero steps at the end", {100'000, 100'000, 0, 0, 0}, false},
      {"zero steps mid-drag", {100'000, 0, 100'000, 100'000, 0}, true},
      {"zero first step", {0, 100'000, 100'000, 100'000, 100'000}, true},
  };
  for (const Case& c : cases) {
    CFlingDetector fresh;
    ASSERT_TRUE(fresh.SetRule(kSingle, {{}, 180.0f, 0.0f, 1e30f, 1}));
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) {
      mouse.SetValue(paMouseChannel::X, 100.0f * static_cast<float>(i));
      mouse.SetValue(paMouseChannel::Left, 1.0f);
      fresh.Update(mouse, paTime::FromMicroseconds(c.steps[i]));
    }
    mouse.SetValue(paMouseChannel::Left, 0.0f);
    fresh.Update(mouse, paTime::FromMicroseconds(c.steps.back()));
    const CFlingSummary& s = fresh.GetSummary(0);
    EXPECT_EQ(s.id, 0) << c.name;
    ExpectFinite(s);
    EXPECT_GE(s.deviationFromAverageSpeed, 0.0f) << c.name;
    EXPECT_EQ(s.finalVelocity.x > 0.0f, c.moving) << c.name;
    EXPECT_EQ(fresh.Match(kSingle, nullptr), c.moving) << c.name;
  }
}

TEST_F(FlingTest, TwoFingersMustLiftTogether) {
  // Two touch pointers swiping right; pointer k reads channels 3k, 3k+1, 3k+2.
  paScriptedInputDevice touch(EDeviceType::Touch, 3 * kMaxPointers);
  auto frame = [&](CFlingDetector& d, float x0, float x1, bool down0, bool down1, paTime dt) {
    touch.SetValue(0, x0);
    touch.SetValue(2, down0 ? 1.0f : 0.0f);
    touch.SetValue(3, x1);
    touch.SetValue(4, 50.0f);
    touch.SetValue(5, down1 ? 1.0f : 0.0f);
    d.Update(touch, dt);
  };
  struct Case {
    const char* name;
    int64_t gap;  // microseconds between the two lifts
    bool matches;
  };
  for (const Case& c : {Case{"together", 0, true}, Case{"within the time-out", 50'000, true},
                        Case{"too far apart", 150'000, false}}) {
    CFlingDetector d;
    d.SetPixelsPerInch(100.0f, 100.0f);
    ASSERT_TRUE(d.SetRule(kDoubleFast, {{1, 0}, 45.0f, 1.0f, 1e6f, 2}));
    frame(d, 0, 0, true, true, kStep);
    frame(d, 100, 100, true, true, kStep);
    frame(d, 200, 200, true, true, kStep);
    if (c.gap > 0) {
      frame(d, 300, 300, false, true, kStep);  // pointer 0 lifts at 300
      EXPECT_FALSE(d.Match(kDoubleFast, nullptr)) << c.name << ": pointer 1 still down";
      frame(d, 300, 400, false, false, paTime::FromMicroseconds(c.gap));
    } else {
      frame(d, 300, 300, false, false, kStep);
    }
    CFlingSummary match;
    EXPECT_EQ(d.Match(kDoubleFast, &match), c.matches) << c.name;
    // The lift's own position closes each touch path.
    EXPECT_NEAR(d.GetSummary(0).endPosition.x, 300.0f, 1e-3f) << c.name;
    EXPECT_NEAR(d.GetSummary(1).endPosition.x, c.gap > 0 ? 400.0f : 300.0f, 1e-3f) << c.name;
    // The match averages the two fingers' velocities.
    if (c.gap == 0) ExpectVec(match.finalVelocity, 1000, 0, c.name);
    if (c.gap == 50'000) ExpectVec(match.finalVelocity, (1000.0f + 2000.0f) / 2, 0, c.name);
  }
}

TEST_F(FlingTest, ResetForgetsStrokes) {
  Drag({{0, 0}, {100, 0}});
  Release();
  Drag({{0, 0}, {100, 0}});
  detector.Reset();
  EXPECT_EQ(Summary().id, -1);
  EXPECT_EQ(detector.GetTrackLength(0), 0);
  ExpectVec(Summary().finalVelocity, 0, 0, "velocity");
}

// ---------------------------------------------------------------------------
// Scripts: the summary class, the detector's summaries, rules and settings.

class FlingLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("detector", *paGetFlingDetectorRecord(), &m_detector);
    for (auto [name, function] : {std::pair{"setRules", &SetRules}, std::pair{"setSettings", &SetSettings}}) {
      lua_pushlightuserdata(L, &m_detector);
      lua_pushcclosure(L, function, 1);
      lua_setglobal(L, name);
    }
  }
  static CFlingDetector& Self(lua_State* state) {
    return *static_cast<CFlingDetector*>(lua_touserdata(state, lua_upvalueindex(1)));
  }
  static int SetRules(lua_State* state) {
    Self(state).ReadRules(state, 1);
    return 0;
  }
  static int SetSettings(lua_State* state) {
    Self(state).ReadSettings(state, 1);
    return 0;
  }
  CFlingDetector m_detector;
};

TEST_F(FlingLuaTest, SummaryValuesReadAndWrite) {
  ExpectTrue({
      "CFlingSummary().id == -1",
      "CFlingSummary().averageSpeed == 0 and CFlingSummary().deviationFromAverageSpeed == 0",
      "CFlingSummary().startPosition.x == 0 and CFlingSummary().finalVelocityInchPerSec.y == 0",
  });
  ASSERT_TRUE(Runs(R"(
    s = CFlingSummary()
    s.id = 7
    s.startPosition = vec2(1, 2)
    s.endPosition = vec2(3, 4)
    s.finalVelocity = vec2(5, 6)
    s.finalVelocityInchPerSec = vec2(7, 8)
    s.averageSpeed = 2.5
    s.deviationFromAverageSpeed = 0.25)"));
  ExpectTrue({"s.id == 7 and s.startPosition.y == 2 and s.endPosition.x == 3",
              "s.finalVelocity.y == 6 and s.finalVelocityInchPerSec.x == 7",
              "s.averageSpeed == 2.5 and s.deviationFromAverageSpeed == 0.25"});
  EXPECT_TRUE(Fails("CFlingSummary().startPosition = 1", "vec2"));
}

TEST_F(FlingLuaTest, DetectorSummariesByPointer) {
  paScriptedInputDevice mouse(EDeviceType::Mouse, kMouseChannelCount);
  mouse.SetValue(paMouseChannel::Left, 1.0f);
  m_detector.Update(mouse, kStep);
  mouse.SetValue(paMouseChannel::X, 93.0f);
  m_detector.Update(mouse, kStep);
  mouse.SetValue(paMouseChannel::Left, 0.0f);
  m_detector.Update(mouse, kStep);

  // The fallback density: 93 px in 0.1 s is 10 in/s.
  ExpectTrue({"detector:getFlingSummary(0).id == 0",
              "math.abs(detector:getFlingSummary(0).finalVelocityInchPerSec.x - 10) < 1e-4",
              "detector:getFlingSummary(3).id == -1"});
  // A copy: changing it leaves the detector's summary alone.
  ASSERT_TRUE(Runs("local s = detector:getFlingSummary(0); s.id = 40"));
  EXPECT_EQ(m_detector.GetSummary(0).id, 0);
  ExpectErrors({{"detector:getFlingSummary(4)", "from 0 to 3"},
                {"detector:getFlingSummary(-1)", "from 0 to 3"},
                {"detector:getFlingSummary('x')", "number expected"}});
}

TEST_F(FlingLuaTest, RulesFromScripts) {
  ASSERT_TRUE(Runs(R"(
    setRules({
      Single = {optimalAngle = vec2(1, 0), angleToleranceDeg = 30, minSpeed = 5, maxSpeed = 100},
      [EFlingGesture.DoubleFast] = {angleToleranceDeg = 10, minSpeed = 2, maxSpeed = 3, pointerCount = 2},
    }))"));
  const paFlingRule& single = *m_detector.GetRule(kSingle);
  EXPECT_EQ(single.optimalAngle, (paVec2{1, 0}));
  EXPECT_FLOAT_EQ(single.angleToleranceDeg, 30.0f);
  EXPECT_FLOAT_EQ(single.minSpeedSquared, 25.0f);
  EXPECT_FLOAT_EQ(single.maxSpeedSquared, 10000.0f);
  EXPECT_EQ(single.pointerCount, 1);
  EXPECT_EQ(m_detector.GetRule(kDoubleFast)->pointerCount, 2);
  EXPECT_EQ(m_detector.GetRule(kDoubleFast)->optimalAngle, (paVec2{}));

  // A second read: no direction means any; no count keeps the count.
  ASSERT_TRUE(Runs("setRules({[11] = {angleToleranceDeg = 5, minSpeed = 1, maxSpeed = 9}})"));
  EXPECT_EQ(m_detector.GetRule(kDoubleFast)->pointerCount, 2);
  EXPECT_FLOAT_EQ(m_detector.GetRule(kDoubleFast)->maxSpeedSquared, 81.0f);
}

TEST_F(FlingLuaTest, IncompleteRulesAndSettingsAreLuaErrors) {
  ASSERT_TRUE(Runs("setRules({Single = {angleToleranceDeg = 30, minSpeed = 5, maxSpeed = 100}})"));
  ExpectErrors({
      {"setRules({Single = {angleToleranceDeg = 1, minSpeed = 2}})", "'maxSpeed' is required"},
      {"setRules({Single = {minSpeed = 2, maxSpeed = 3, pointerCount = 4}})", "'angleToleranceDeg' is required"},
      {"setRules({Single = {angleToleranceDeg = 1, maxSpeed = 3}})", "'minSpeed' is required"},
      {"setRules({Single = {angleToleranceDeg = 'x', minSpeed = 2, maxSpeed = 3}})", "number expected"},
      {"setRules({Single = {angleToleranceDeg = 1, minSpeed = 2, maxSpeed = 3, pointerCount = 1.5}})",
       "pointerCount"},
      {"setRules({Single = {optimalAngle = 4, angleToleranceDeg = 1, minSpeed = 2, maxSpeed = 3}})", "vec2"},
      {"setRules({[15] = {angleToleranceDeg = 1, minSpeed = 2, maxSpeed = 3}})", "EFlingGesture"},
      {"setRules({Triple = {angleToleranceDeg = 1, minSpeed = 2, maxSpeed = 3}})", "EFlingGesture"},
      {"setRules({Single = true})", "table expected"},
  });
  // The rule read before the mistakes is whole and unchanged.
  const paFlingRule& single = *m_detector.GetRule(kSingle);
  EXPECT_FLOAT_EQ(single.angleToleranceDeg, 30.0f);
  EXPECT_FLOAT_EQ(single.maxSpeedSquared, 10000.0f);
  EXPECT_EQ(single.pointerCount, 1);

  ASSERT_TRUE(Runs("setSettings({minSpeedToStartFling = 50, maxAngleToInvalidateFling = 45, "
                   "multiFingerFlingTimeout = 0.2})"));
  ExpectErrors({{"setSettings({minSpeedToStartFling = 1, maxAngleToInvalidateFling = 2})",
                 "'multiFingerFlingTimeout' is required"},
                {"setSettings({maxAngleToInvalidateFling = 2, multiFingerFlingTimeout = 3})",
                 "'minSpeedToStartFling' is required"},
                {"setSettings(nil)", "table expected"}});
  // The settings set before still hold: a start at 40 px/s is too slow.
  paScriptedInputDevice mouse(EDeviceType::Mouse, kMouseChannelCount);
  mouse.SetValue(paMouseChannel::Left, 1.0f);
  m_detector.Update(mouse, kStep);
  mouse.SetValue(paMouseChannel::X, 4.0f);
  m_detector.Update(mouse, kStep);
  EXPECT_EQ(m_detector.GetTrackLength(0), 1);
}

}  // namespace
