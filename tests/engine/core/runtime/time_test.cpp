#include "engine/core/runtime/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/runtime/timer.h"

TEST(Time, SecondsToMicrosecondsRounding) {
  struct Case {
    double seconds;
    int64_t microseconds;
  };
  const Case cases[] = {
      {1.5, 1500000},
      {-0.0000005, -1},  // a half rounds away from zero
      {0.0000005, 1},
      {0.0000004, 0},
      {-1.25, -1250000},
      {2.0000015, 2000002},
      {-3.9999996, -4000000},  // the fraction rounds to a whole second, the parts still add
      {1e9, 1000000000000000},
      {0.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paTime::SecondsToMicroseconds(c.seconds), c.microseconds) << c.seconds;
    EXPECT_EQ(paTime::FromSecondsDouble(c.seconds).GetMicroseconds(), c.microseconds) << c.seconds;
  }
  // Single-precision seconds are widened first: 0.1f is 0.100000001490116...
  EXPECT_EQ(paTime::FromSeconds(0.1f).GetMicroseconds(), 100000);
  EXPECT_EQ(paTime::FromSeconds(-1.25f).GetMicroseconds(), -1250000);
  EXPECT_EQ(paTime::FromSeconds(3000.0f).GetMicroseconds(), 3000000000);
  EXPECT_EQ(static_cast<int32_t>(paTime::FromSeconds(3000.0f).GetMicroseconds()), -1294967296);
  paTime set(7);
  set.SetSeconds(0.25f);
  EXPECT_EQ(set, paTime(250000));
  EXPECT_EQ(paTime(1500000).ToSeconds(), 1.5);
  EXPECT_EQ(paTime(1).ToSeconds(), 1e-6);
}

TEST(Time, NamedValues) {
  EXPECT_EQ(paTime::Zero().GetMicroseconds(), 0);
  EXPECT_EQ(paTime::Null().GetMicroseconds(), -1);
  EXPECT_EQ(paTime::Maximum().GetMicroseconds(), INT64_MAX);
  EXPECT_EQ(paTime::LargeNegative().GetMicroseconds(), -(int64_t{1} << 62));
  EXPECT_EQ(paTime().GetMicroseconds(), 0);
}

TEST(Time, ArithmeticThroughSeconds) {
  EXPECT_EQ(paTime(1000000).MultiplyBy(0.1f), paTime(100000));
  EXPECT_EQ(paTimeMultiply(paTime(-2000000), 1.5f), paTime(-3000000));
  EXPECT_EQ(paTime(1000000).DivideBy(3.0f), paTime(333333));
  EXPECT_EQ(paTime(2000000).DivideBy(-0.5f), paTime(-4000000));
  EXPECT_EQ(paTime::Lerp(0.25f, paTime(0), paTime(4000000)), paTime(1000000));
  EXPECT_EQ(paTime::Lerp(0.5f, paTime(3000000), paTime(1000000)), paTime(2000000));

  const paTime start(10000000);
  EXPECT_EQ(paTime::AddAcceleratedDuration(paTime(0), paTime(1500000), 2.0f, 1.0f), paTime(4125000));
  EXPECT_EQ(paTime::AddAcceleratedDuration(start, paTime(2000000), 3.0f, -1.0f), paTime(14000000));
  // A step that would go back before the start stops at the start.
  EXPECT_EQ(paTime::AddAcceleratedDuration(start, paTime(2000000), 1.0f, -2.0f), start);
  EXPECT_EQ(paTime::AddAcceleratedDuration(start, paTime(2000000), -1.0f, 0.0f), start);
}

TEST(Time, IntegerOperations) {
  EXPECT_EQ(paTime(-5).Clamp01(), paTime(0));
  EXPECT_EQ(paTime(1500000).Clamp01(), paTime(1000000));
  EXPECT_EQ(paTime(42).Clamp01(), paTime(42));
  EXPECT_EQ(paTime(-42).Abs(), paTime(42));
  EXPECT_EQ(paTime(42).Negate(), paTime(-42));
  EXPECT_EQ(-paTime(42), paTime(-42));
  EXPECT_EQ(paTime::Max(paTime(1), paTime(2)), paTime(2));
  EXPECT_EQ(paTime::Min(paTime(1), paTime(2)), paTime(1));
  EXPECT_EQ(paTime(2000000) + paTime::FromSeconds(1.5f), paTime(3500000));
  EXPECT_LT(paTime(1), paTime(2));

  const paTime tenth(100000);
  EXPECT_FALSE(tenth.IsAfterSeconds(0.1f));
  EXPECT_TRUE(tenth.IsAtLeastSeconds(0.1f));
  EXPECT_TRUE(tenth.IsAtMostSeconds(0.1f));
  EXPECT_FALSE(tenth.IsBeforeSeconds(0.1f));
  EXPECT_TRUE(tenth.IsAfterSeconds(0.099999f));
  EXPECT_TRUE(tenth.IsBeforeSeconds(0.100001f));
}

TEST(Time, ClampOffsetsAndWrappingArithmetic) {
  EXPECT_EQ(paTime::Clamp(paTime(5), paTime(1), paTime(3)), paTime(3));
  EXPECT_EQ(paTime::Clamp(paTime(0), paTime(1), paTime(3)), paTime(1));
  EXPECT_EQ(paTime::Clamp(paTime(2), paTime(3), paTime(1)), paTime(3));  // low above high: low
  // base + (a - b) * factor, the offset held to 0 to limit when one is given.
  const auto s = [](int64_t seconds) { return paTime(seconds * 1000000); };
  EXPECT_EQ(paTime::CalculateOffset(s(5), s(3), s(10), 0.5f), paTime(11000000));
  EXPECT_EQ(paTime::CalculateOffset(s(5), s(3), s(10), 0.5f, s(1)), paTime(10500000));
  EXPECT_EQ(paTime::CalculateOffset(s(3), s(5), s(10), 1.0f, s(1)), paTime(10000000));
  EXPECT_EQ(paTime::CalculateOffset(s(3), s(5), s(10), 1.0f), paTime(8000000));
  // Wrapping instead of overflowing.
  EXPECT_EQ(paTime::WrappingAdd(paTime::Maximum(), paTime(1)), paTime(INT64_MIN));
  EXPECT_EQ(paTime::WrappingSubtract(paTime(INT64_MIN), paTime(1)), paTime::Maximum());
  EXPECT_LT(paTime::Lerp(1.0f, paTime::Zero(), paTime(INT64_MIN)), paTime::Zero());
}

TEST(Time, TextForm) {
  struct Case {
    int64_t microseconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "0.000000"},           {-1, "-0.000001"},          {1500000, "1.500000"},
      {-500000, "-0.500000"},    {-1000000, "-1.000000"},    {-1500000, "-1.500000"},
      {INT64_MAX, "9223372036854.775807"}, {INT64_MIN, "-9223372036854.775808"},
  };
  for (const Case& c : cases) EXPECT_STREQ(paTime(c.microseconds).ToText().GetText(), c.text);
  EXPECT_EQ(paTime(1500000).ToText(), paString::FromCString("1.500000"));
}

TEST(Time, ClockCountsFromTheTimeBase) {
  paTime::InitialiseTimeBase();
  const paTime first = paTime::CurrentTime();
  const double firstSeconds = paGetTimeSeconds();
  EXPECT_GE(first, paTime(0));
  EXPECT_LT(first, paTime(1000000));
  // The fraction is a whole number of 2^-24 s steps.
  const double steps = firstSeconds * 16777216.0;
  EXPECT_EQ(steps, std::floor(steps));

  paTimer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(paTime::CurrentTime() - first, paTime(20000));
  EXPECT_GE(paGetTimeSeconds() - firstSeconds, 0.019);
  EXPECT_GE(timer.GetElapsedSeconds(), 0.02);
  EXPECT_GE(timer.GetStart(), first);

  // The seed is the same microsecond count, cut to 32 bits (still small here).
  uint32_t seed = 0;
  paTime::Now(seed);
  const uint32_t later = paTime::NowMicroseconds32();
  EXPECT_GE(seed, 20000u);
  EXPECT_LE(seed, later);
  EXPECT_LE(later, static_cast<uint32_t>(paTime::CurrentTime().GetMicroseconds()));
}
