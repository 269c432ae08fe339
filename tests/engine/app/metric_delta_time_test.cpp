#include "engine/app/metric_delta_time.h"

#include <gtest/gtest.h>

#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// One frame at 60 frames per second, so that 60 frames make a second.
constexpr paTime kStep60 = paTime(16'667);

// Runs whole seconds of frames at `rate` frames per second.
void RunSeconds(CMetricDeltaTime& metric, int32_t seconds, int32_t rate) {
  const paTime step(paTime::kMicrosecondsPerSecond / rate + 1);
  for (int32_t i = 0; i < seconds * rate; ++i) metric.Update(step);
}

TEST(MetricDeltaTimeTest, OneSamplePerSecondAndAWindowOfSixtyFillsTheRing) {
  CMetricDeltaTime metric;
  for (int32_t i = 0; i < 59; ++i) metric.Update(kStep60);
  EXPECT_EQ(metric.GetSampleCount(), 0) << "a second has not passed";
  EXPECT_EQ(metric.GetFrames(), 59);
  metric.Update(kStep60);
  EXPECT_EQ(metric.GetSampleCount(), 1);
  EXPECT_EQ(metric.GetFrames(), 0);
  EXPECT_EQ(metric.GetWindowAverage(), 1) << "the sum of all 60 slots over 60: 60 / 60";
  EXPECT_EQ(metric.GetOverallAverageFps(), 60) << "the partial window: its samples over their count";

  RunSeconds(metric, 59, 60);
  EXPECT_TRUE(metric.IsWindowFull());
  EXPECT_EQ(metric.GetSampleCount(), 0);
  EXPECT_EQ(metric.GetAccumulated(), paTime::Zero());
  EXPECT_EQ(metric.GetRingSlot(0), 60);
  EXPECT_EQ(metric.GetRingPosition(), 1);
}

TEST(MetricDeltaTimeTest, ALongStallIsOneSampleNotARunOfThem) {
  CMetricDeltaTime metric;
  metric.Update(paTime(5 * paTime::kMicrosecondsPerSecond));
  EXPECT_EQ(metric.GetSampleCount(), 1);
  metric.Update(kStep60);
  EXPECT_EQ(metric.GetSampleCount(), 1);
}

TEST(MetricDeltaTimeTest, BelowExpectedAnswersOncePerWindow) {
  CMetricDeltaTime metric;
  EXPECT_EQ(metric.BelowExpectedAvgFps(), -1) << "no full window yet";
  RunSeconds(metric, 60, 60);
  EXPECT_EQ(metric.BelowExpectedAvgFps(), 60);
  EXPECT_FALSE(metric.IsWindowFull()) << "answering cleared the window";
  EXPECT_EQ(metric.GetSampleMark(), CMetricDeltaTime::kSampleInterval) << "Clear puts the next sample a second off";
  EXPECT_EQ(metric.BelowExpectedAvgFps(), -1) << "until the next window completes";

  // A slow window: the ring's mean (60 and 30) is below 58.
  CMetricDeltaTime slow;
  RunSeconds(slow, 60, 60);
  RunSeconds(slow, 60, 30);
  EXPECT_EQ(slow.GetOverallAverageFps(), 45);
  EXPECT_EQ(slow.BelowExpectedAvgFps(), -1);
  EXPECT_TRUE(slow.IsWindowFull()) << "a low average does not clear";
  EXPECT_EQ(slow.BelowExpectedAvgFps(), -1) << "already answered for this window";
}

TEST(MetricDeltaTimeTest, OverallAverageIgnoresEmptyRingSlotsAndResetEmptiesTheRing) {
  CMetricDeltaTime metric;
  metric.SetRingSlot(0, 60);
  metric.SetRingSlot(7, 50);
  EXPECT_EQ(metric.GetOverallAverageFps(), 55);
  metric.Reset();
  EXPECT_EQ(metric.GetOverallAverageFps(), 0);
  EXPECT_EQ(metric.GetRingPosition(), 0);
}

TEST(MetricDeltaTimeTest, DontRecordFpsLeavesTheCountsAlone) {
  CMetricDeltaTime metric;
  metric.SetDontRecordFps(true);
  metric.Update(kStep60);
  EXPECT_EQ(metric.GetFrames(), 0);
  EXPECT_EQ(metric.GetAccumulated(), paTime::Zero());

  paFrameContext frame;
  frame.timeStep = kStep60;
  metric.SetDontRecordFps(false);
  metric.OnFrame(paFrameCall::Update, frame);
  metric.OnFrame(paFrameCall::LegalScreensRender, frame);
  EXPECT_EQ(metric.GetFrames(), 1) << "the frame's update call alone counts";
}

class MetricDeltaTimeLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(MetricDeltaTimeLuaTest, ScriptsClearResetAskAndSwitchRecording) {
  CMetricDeltaTime metric;
  RunSeconds(metric, 60, 60);
  SetGlobalObject("metric", *paLuaClassOf<CMetricDeltaTime>::Record(), &metric);
  ExpectTexts({{"metric:getOverAllAverageFPS()", "60"},
               {"metric:belowExpectedAvgFps()", "60"},
               {"metric:belowExpectedAvgFps()", "-1"},
               {"metric.dontRecordFps", "false"}});
  ASSERT_TRUE(Runs("metric.dontRecordFps = true; metric:reset()"));
  EXPECT_TRUE(metric.GetDontRecordFps());
  EXPECT_EQ(metric.GetRingSlot(0), 0);
  EXPECT_TRUE(Fails("CMetricDeltaTime()", ""));
}

}  // namespace
