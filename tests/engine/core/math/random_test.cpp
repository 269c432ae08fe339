#include "engine/core/math/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Draws worked out from the 64-bit step by hand (bits 2 to 32 of
// s * 6364136223846793005 + 1442695040888963407 mod 2^64).
TEST(RandomTest, SequencesFromSeeds) {
  struct Case {
    int32_t seed;
    int32_t draws[3];
  };
  const Case cases[] = {
      {0, {1037688915, 139659065, 800097109}},
      {12345, {1126322325, 994616736, -1}},
      {-1, {1790214280, -1, -1}},       // a negative seed is sign-extended
      {INT32_MIN, {500818003, -1, -1}},
  };
  for (const Case& c : cases) {
    int32_t state = c.seed;
    for (int32_t expected : c.draws) {
      if (expected < 0) break;
      EXPECT_EQ(paRandom::Next(state), expected) << "seed " << c.seed;
      EXPECT_EQ(state, expected);
    }
  }
}

TEST(RandomTest, UnitFloatOfDraws) {
  EXPECT_EQ(paRandom::ToUnitFloat(1037688915), 0.48321155f);
  EXPECT_EQ(paRandom::ToUnitFloat(139659065), 0.065033823f);
  EXPECT_EQ(paRandom::ToUnitFloat(1126322325), 0.5244847f);
  EXPECT_EQ(paRandom::ToUnitFloat(0), 0.0f);
  EXPECT_EQ(paRandom::ToUnitFloat(paRandom::kMaxDraw), 1.0f);
}

TEST(RandomTest, ReseedingWithTheStateContinuesTheSequence) {
  int32_t state = 777;
  paRandom::Next(state);
  int32_t copy = state;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(paRandom::Next(copy), paRandom::Next(state));
}

TEST(RandomTest, IntBelowAlwaysSteps) {
  for (int32_t n : {0, -3}) {
    int32_t state = 0;
    EXPECT_EQ(paRandom::NextIntBelow(state, n), 0);
    EXPECT_EQ(state, 1037688915);
  }
  int32_t state = 0;
  EXPECT_EQ(paRandom::NextIntBelow(state, 1000), 1037688915 % 1000);
}

// The integer forms the scripts draw with, from seed 0 (first draw
// 1037688915): each takes exactly one step whatever its arguments, and the
// two range forms differ only when hi is below lo.
TEST(RandomTest, IntegerFormsOfOneStep) {
  constexpr int32_t kDraw = 1037688915;
  const struct {
    const char* form;
    int32_t (*draw)(int32_t& state);
    int32_t expected;
  } cases[] = {
      {"one to 5", [](int32_t& s) { return paRandom::NextOneTo(s, 5); }, 1 + kDraw % 5},
      {"one to 0", [](int32_t& s) { return paRandom::NextOneTo(s, 0); }, 1},
      {"one to -3", [](int32_t& s) { return paRandom::NextOneTo(s, -3); }, 1},
      {"between 3 and 7", [](int32_t& s) { return paRandom::NextBetween(s, 3, 7); }, 3 + kDraw % 5},
      {"between 7 and 3", [](int32_t& s) { return paRandom::NextBetween(s, 7, 3); }, 7},
      {"between the extremes", [](int32_t& s) { return paRandom::NextBetween(s, INT32_MIN, INT32_MAX); }, INT32_MIN},
      {"range 3 to 7", [](int32_t& s) { return paRandom::NextIntegerRange(s, 3, 7); }, 3 + kDraw % 5},
      {"range 5 to 4", [](int32_t& s) { return paRandom::NextIntegerRange(s, 5, 4); }, 5},
      {"range 5 to 2", [](int32_t& s) { return paRandom::NextIntegerRange(s, 5, 2); }, 5 + kDraw % 2},
      {"range past the top", [](int32_t& s) { return paRandom::NextIntegerRange(s, INT32_MAX, INT32_MAX); },
       INT32_MAX},
      // n = (INT32_MIN + 2) - INT32_MAX + 1 wraps to 4; the sum wraps too.
      {"range wrapping", [](int32_t& s) { return paRandom::NextIntegerRange(s, INT32_MAX, INT32_MIN + 2); },
       INT32_MIN + 2},
      {"as seed", [](int32_t& s) { return paRandom::NextAsSeed(s); }, kDraw & 0x7FFFFF},
      {"bool", [](int32_t& s) { return static_cast<int32_t>(paRandom::NextBool(s)); }, 0},  // u = 0.48321155
  };
  for (const auto& c : cases) {
    int32_t state = 0;
    EXPECT_EQ(c.draw(state), c.expected) << c.form;
    EXPECT_EQ(state, kDraw) << c.form;
  }
  int32_t state = 12345;  // u = 0.5244847
  EXPECT_TRUE(paRandom::NextBool(state));
  EXPECT_EQ(paRandom::SeedFromTime(paTime(0x1'2345'6789)), 0x2345'6789);
}

TEST(RandomTest, FloatAndTimeRanges) {
  int32_t state = 0;
  EXPECT_EQ(paRandom::NextFloatRange(state, 10.0f, 20.0f), 10.0f + 10.0f * 0.48321155f);
  EXPECT_EQ(state, 1037688915);

  state = 0;
  paTime out;
  paRandom::NextTimeRange(state, out, paTime(1'000'000), paTime(3'000'000));
  EXPECT_EQ(out.GetMicroseconds(), 1'000'000 + 966423);  // 0.48321155 * 2 s, rounded to microseconds
  paRandom::NextTimeRange(state, out, paTime(42), paTime(42));
  EXPECT_EQ(out.GetMicroseconds(), 42);
  EXPECT_EQ(state, 139659065);
}

TEST(RandomTest, SeedFromFloat) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x;
    int32_t seed;
  } cases[] = {
      {1.0f, 8388608},     {-1.5f, -12582912},        {0.1f, 838860},  // trunc(838860.8)
      {-0.1f, -838860},    {255.99998f, 2147483520},  {256.0f, INT32_MIN},
      {-256.0f, INT32_MIN}, {-300.0f, INT32_MIN},     {nan, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(paRandom::SeedFromFloat(c.x), c.seed) << c.x;
}

// Eight or more weights are summed in two four-lane accumulators; here that
// order keeps the small weights that a plain running sum would round away.
TEST(RandomTest, WeightSumOrder) {
  const float tiny = std::ldexp(1.0f, -24);
  const float weights[9] = {1.0f, tiny, tiny, tiny, tiny, tiny, tiny, tiny, 0.5f};
  EXPECT_EQ(paRandom::SumWeights(weights, 8), 1.0f + 3.0f * std::ldexp(1.0f, -23));
  EXPECT_EQ(paRandom::SumWeights(weights, 9), 1.5f + 3.0f * std::ldexp(1.0f, -23));  // the ninth added after
  EXPECT_EQ(paRandom::SumWeights(weights, 7), 1.0f);  // below eight: one by one
  EXPECT_EQ(paRandom::SumWeights(weights, 0), 0.0f);
}

TEST(RandomTest, WeightedIndex) {
  // Seed 0 draws u = 0.48321155.
  const struct {
    float weights[4];
    int32_t count;
    int32_t index;
  } cases[] = {
      {{1.0f, 1.0f}, 2, 0},              // target 0.966 reached by the first running sum
      {{0.4f, 0.6f}, 2, 1},              // target 0.483
      {{0.0f, 0.0f, 0.0f}, 3, 0},        // all zero: the first key
      {{0.0f, 0.48f, 0.0f, 0.52f}, 4, 3},
      {{5.0f}, 1, 0},
      {{}, 0, -1},
  };
  for (const auto& c : cases) {
    int32_t state = 0;
    EXPECT_EQ(paRandom::NextWeightedIndex(state, c.weights, c.count), c.index);
    EXPECT_EQ(state, 1037688915) << "one step per choice";
  }
}

TEST(RandomTest, WeightedIndexSpreadFollowsWeights) {
  const float weights[3] = {1.0f, 2.0f, 7.0f};
  int counts[3] = {};
  int32_t state = 99;
  for (int i = 0; i < 20000; ++i) ++counts[paRandom::NextWeightedIndex(state, weights, 3)];
  EXPECT_NEAR(counts[0], 2000, 300);
  EXPECT_NEAR(counts[1], 4000, 400);
  EXPECT_NEAR(counts[2], 14000, 500);
}

}  // namespace
