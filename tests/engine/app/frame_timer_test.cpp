#include "engine/app/frame_timer.h"

#include <gtest/gtest.h>

#include "engine/app/environment.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// A clock the test moves by hand.
int64_t g_now = 0;
paTime FakeClock() { return paTime(g_now); }

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1'000'000;
    timer.SetClock(&FakeClock);
  }
  // Runs one update `elapsed` microseconds after the previous one.
  paTime Step(int64_t elapsed) {
    g_now += elapsed;
    timer.Update(frameTime, timeStep);
    return timeStep;
  }

  CFrameTimer timer;
  paTime frameTime;
  paTime timeStep;
};

TEST_F(FrameTimerTest, TheFirstUpdateStartsTheGameClockAtZero) {
  EXPECT_EQ(Step(0), paTime(0));
  EXPECT_EQ(frameTime, paTime(0));
  EXPECT_TRUE(timer.IsStarted());
  EXPECT_EQ(Step(16'000), paTime(16'000));
  EXPECT_EQ(frameTime, paTime(0)) << "the frame time is taken before the update adds its delta";
  Step(20'000);
  EXPECT_EQ(frameTime, paTime(16'000));
  EXPECT_EQ(timer.GetLost(), paTime(1'000'000)) << "the origin reading is booked once, as real and lost";
}

// Caps, floors and stopped time, each as one frame after a first update.
TEST_F(FrameTimerTest, CapFloorAndStopBookTheDifferenceAsLostTime) {
  struct Case {
    const char* what;
    int32_t capRate;
    int32_t floorRate;
    bool stop;
    int64_t elapsed;
    int64_t step;
    int64_t lost;
  } cases[] = {
      {"under the cap", 30, 0, false, 20'000, 20'000, 0},
      {"cut to the cap", 30, 0, false, 100'000, 33'333, 66'667},
      {"raised to the floor", 0, 20, false, 5'000, 50'000, -45'000},
      {"stopped", 0, 0, true, 40'000, 0, 40'000},
      {"stopped, then the floor", 0, 20, true, 40'000, 50'000, -10'000},
      {"floor above cap: the floor wins", 60, 20, false, 100'000, 50'000, 50'000},
  };
  for (const Case& c : cases) {
    CFrameTimer fresh;
    fresh.SetClock(&FakeClock);
    fresh.SetCap(c.capRate);
    fresh.SetFloor(c.floorRate);
    paTime frame, step;
    fresh.Update(frame, step);
    const paTime lostBefore = fresh.GetLost();
    if (c.stop) fresh.StopTime();
    g_now += c.elapsed;
    fresh.Update(frame, step);
    EXPECT_EQ(step, paTime(c.step)) << c.what;
    EXPECT_EQ(fresh.GetLost() - lostBefore, paTime(c.lost)) << c.what;
    EXPECT_FALSE(fresh.IsStopped()) << c.what;
    // The game clock moves by the time steps, not by the real time.
    const paTime before = frame;
    g_now += 10'000;
    fresh.Update(frame, step);
    EXPECT_EQ(frame - before, paTime(c.step)) << c.what;
  }
}

TEST_F(FrameTimerTest, ARateOfZeroLeavesThePeriodAlone) {
  timer.SetCap(0);
  timer.SetFloor(-5);
  timer.SetFrameLock(0);
  EXPECT_EQ(timer.GetCap(), CFrameTimer::kNoCap);
  EXPECT_EQ(timer.GetFloor(), paTime(0));
  EXPECT_EQ(timer.GetFrameLockPeriod(), paTime(0));
  Step(0);
  EXPECT_EQ(Step(10'000'000), paTime(10'000'000));
}

TEST(FrameTimerConfigure, SwitchesSetLockCapFloorAndTheFpsFigure) {
  struct Case {
    const char* switches[3];
    int32_t frameRateCap;
    int64_t lock;
    int64_t cap;
    int64_t floor;
    int32_t fpsCap;
  } cases[] = {
      {{}, 0, 33'333, CFrameTimer::kNoCap.GetMicroseconds(), 0, 0},
      {{"framecap=30"}, 60, 0, 33'333, 0, 72},
      {{"framefloor=20"}, 0, 0, CFrameTimer::kNoCap.GetMicroseconds(), 50'000, 0},
      {{"framelock=60", "framecap=30"}, 0, 16'667, 33'333, 0, 0},
      {{"aimatch="}, 30, 33'333, CFrameTimer::kNoCap.GetMicroseconds(), 50'000, 36},
      {{"framecap=x"}, 0, 0, CFrameTimer::kNoCap.GetMicroseconds(), 0, 0},
  };
  for (const Case& c : cases) {
    paEnvironment switches;
    std::string described;
    for (const char* entry : c.switches) {
      if (!entry) continue;
      const std::string text(entry);
      const size_t equals = text.find('=');
      switches.SetArgView(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str());
      described += text + " ";
    }
    CFrameTimer timer;
    timer.Configure(switches, c.frameRateCap);
    EXPECT_EQ(timer.GetFrameLockPeriod(), paTime(c.lock)) << described;
    EXPECT_EQ(timer.GetCap(), paTime(c.cap)) << described;
    EXPECT_EQ(timer.GetFloor(), paTime(c.floor)) << described;
    EXPECT_EQ(timer.GetFpsCap(), c.fpsCap) << described;
    switches.Destroy();
  }
}

TEST(FrameTimerHistory, TheFirstUpdateFillsTheHistoryFromTheFpsFigure) {
  CFrameTimer timer;
  timer.SetFpsCap(50);
  paTime frame, step;
  timer.Update(frame, step);
  for (int32_t i = 0; i < CFrameTimer::kHistoryLength; ++i) EXPECT_FLOAT_EQ(timer.GetDurationHistory()[i], 0.02f);
}

class FrameTimerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(FrameTimerLuaTest, ScriptsStopTimeCountLockDisablesAndSetTheFpsFigure) {
  CFrameTimer timer;
  paLua::PushObject(L, paLuaClassOf<CFrameTimer>::Record(), &timer);
  lua_setglobal(L, "timer");
  ASSERT_TRUE(Runs(R"(
    timer:stopTime()
    timer:printTime()
    timer:pushFrameLockDisabled()
    timer:popFrameLockDisabled()
    timer:popFrameLockDisabled()
    timer.fpsCap = 72
    assert(timer.fpsCap == 72)
  )"));
  EXPECT_TRUE(timer.IsStopped());
  EXPECT_EQ(timer.GetFrameLockDisabledCount(), -1) << "nothing stops the count going negative";
  EXPECT_EQ(timer.GetFpsCap(), 72);
  EXPECT_TRUE(Fails("CFrameTimer()", ""));
}

}  // namespace
