#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/normal_random.h"
#include "engine/core/math/normal_random2.h"
#include "engine/core/math/random.h"
#include "engine/luabind/math/math_faces_fixture.h"

namespace {

using RandomFacesTest = MathFacesTest;

const int32_t kSeeds[] = {0, 12345, -1, 777, INT32_MAX, INT32_MIN};

std::string Seeded(int32_t seed, const std::string& body) {
  return "local r = Random(" + std::to_string(seed) + ") " + body;
}

// Four draws of a seeded generator, each with the state after it, equal the
// native generator's; "nextRandom" is the same step without a generator, and
// a generator made from "currentSeed" continues the sequence.
TEST_F(RandomFacesTest, SequencesEqualTheNativeGenerator) {
  for (int32_t seed : kSeeds) {
    int32_t state = seed;
    std::vector<LuaValue> expected;
    for (int i = 0; i < 4; ++i) {
      expected.emplace_back(static_cast<double>(paRandom::NextFloat(state)));
      expected.emplace_back(state);
    }
    const LuaValues drawn = Evaluate(Seeded(seed, "local t = {} for i = 1, 4 do t[#t + 1] = r:next() "
                                                  "t[#t + 1] = r.currentSeed end return unpack(t)"));
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.values, expected) << "seed " << seed;

    const LuaValues step = Evaluate("return Random.nextRandom(" + std::to_string(seed) + ")");
    EXPECT_EQ(step.values, std::vector<LuaValue>(expected.begin(), expected.begin() + 2)) << "seed " << seed;
  }
  EXPECT_TRUE(Returns("local r = Random(0) r:next() local s = Random(r.currentSeed) return s.currentSeed, "
                      "r:next() == s:next(), r:next() == s:next(), r.currentSeed == s.currentSeed",
                      {1037688915, true, true, true}));
  EXPECT_TRUE(Returns(Seeded(0, "return r.currentSeed, r:randomInteger(), r.currentSeed"), {0, 0, 1037688915}));
}

// Every draw form against the native draw with the same arguments, from
// several seeds: the result and the state after it.
TEST_F(RandomFacesTest, DrawFormsEqualTheNativeDraws) {
  struct Case {
    const char* call;
    std::function<double(int32_t&)> native;
  };
  const Case cases[] = {
      {"next(5)", [](int32_t& s) { return paRandom::NextOneTo(s, 5); }},
      {"next(0)", [](int32_t& s) { return paRandom::NextOneTo(s, 0); }},
      {"next(-3)", [](int32_t& s) { return paRandom::NextOneTo(s, -3); }},
      {"next(3, 7)", [](int32_t& s) { return paRandom::NextBetween(s, 3, 7); }},
      {"next(7, 3)", [](int32_t& s) { return paRandom::NextBetween(s, 7, 3); }},
      {"next(nil, 4)", [](int32_t& s) { return paRandom::NextBetween(s, 0, 4); }},
      {"next(-20, 20)", [](int32_t& s) { return paRandom::NextBetween(s, -20, 20); }},
      {"randomInteger(1000)", [](int32_t& s) { return paRandom::NextIntBelow(s, 1000); }},
      {"randomInteger(0)", [](int32_t& s) { return paRandom::NextIntBelow(s, 0); }},
      {"randomIntegerRange(5, 4)", [](int32_t& s) { return paRandom::NextIntegerRange(s, 5, 4); }},
      {"randomIntegerRange(5, 2)", [](int32_t& s) { return paRandom::NextIntegerRange(s, 5, 2); }},
      {"randomIntegerRange(-10, 10)", [](int32_t& s) { return paRandom::NextIntegerRange(s, -10, 10); }},
      {"randomIntegerRange(2147483647, -2147483646)",
       [](int32_t& s) { return paRandom::NextIntegerRange(s, INT32_MAX, INT32_MIN + 2); }},
      {"randomBool() and 1 or 0", [](int32_t& s) { return paRandom::NextBool(s) ? 1 : 0; }},
      {"randomFloat()", [](int32_t& s) { return paRandom::NextFloat(s); }},
      {"randomFloatRange(2, 3.5)", [](int32_t& s) { return paRandom::NextFloatRange(s, 2.0f, 3.5f); }},
      {"randomFloatRange(1, -1)", [](int32_t& s) { return paRandom::NextFloatRange(s, 1.0f, -1.0f); }},
      {"nextAsSeed()", [](int32_t& s) { return paRandom::NextAsSeed(s); }},
  };
  for (const Case& c : cases) {
    for (int32_t seed : kSeeds) {
      int32_t state = seed;
      const double value = c.native(state);
      EXPECT_TRUE(Returns(Seeded(seed, std::string("local v = r:") + c.call + " return v, r.currentSeed"),
                          {value, state}));
    }
  }
}

TEST_F(RandomFacesTest, SeedsFromNumbersAndTimes) {
  EXPECT_TRUE(Returns("return Random.seedFromFloat(1), Random.seedFromFloat(-0.5), Random.seedFromFloat(1e10), "
                      "Random.seedFromFloat()",
                      {paRandom::SeedFromFloat(1.0f), paRandom::SeedFromFloat(-0.5f), INT32_MIN, 0}));
  EXPECT_TRUE(Returns("return Random.FromTimeValue(1.5).currentSeed, Random.FromTimeValue(4294.967297).currentSeed",
                      {1500000, 1}));  // the low 32 bits of the microseconds
  EXPECT_TRUE(Returns("local r = Random.FromSystemTime() return type(Random.SeedFromSystemTime()), "
                      "type(r.currentSeed), r:randomFloat() <= 1",
                      {"number", "number", true}));
  EXPECT_TRUE(Returns("return Random().currentSeed, Random(nil).currentSeed", {0, 0}));
}

// Weighted keys of array tables (iterated in order) against the native
// choice over the same weights; the step is taken even for an empty table,
// which answers nil.
TEST_F(RandomFacesTest, WeightedKeysEqualTheNativeChoice) {
  const std::vector<std::vector<float>> tables = {
      {1, 2, 3}, {0, 0, 0}, {0, 5}, {5, 0}, {0.25f, 1, 0, 7, 3, 3, 2, 9, 1, 0.5f, 4}, {1, 1, 1, 1, 1, 1, 1, 1},
  };
  for (const std::vector<float>& weights : tables) {
    std::string table = "{";
    for (float w : weights) table += std::to_string(w) + ",";
    table += "}";
    for (int32_t seed : kSeeds) {
      int32_t state = seed;
      const int32_t index = paRandom::NextWeightedIndex(state, weights.data(), static_cast<int32_t>(weights.size()));
      EXPECT_TRUE(Returns(Seeded(seed, "local k = r:randomWeightedKey(" + table + ") return k, r.currentSeed"),
                          {index + 1, state}))
          << table;
    }
  }
  int32_t state = 0;
  paRandom::Next(state);
  EXPECT_TRUE(Returns(Seeded(0, "local k = r:randomWeightedKey({}) return k, r.currentSeed"), {nullptr, state}));
  // All weight on one named key.
  EXPECT_TRUE(Returns(Seeded(3, "return r:randomWeightedKey({a = 0, b = 2, c = 0})"), {"b"}));
  // A "__pairs" gives the iteration: here one key, whatever the table holds.
  EXPECT_TRUE(Returns(Seeded(3, "local t = setmetatable({x = 1, y = 1}, {__pairs = function(t) "
                                "return function(_, k) if k == nil then return 'only', 1 end end, t, nil end}) "
                                "return r:randomWeightedKey(t)"),
                      {"only"}));
}

TEST_F(RandomFacesTest, RandomKnowledgeRecordsTheDraws) {
  EXPECT_TRUE(Returns("local k = CRandomKnowledge() return k.randomBoolean, k.randomInteger, k.randomFloat, "
                      "k:getFetchSize()",
                      {false, 0, 0.0, 16}));
  EXPECT_TRUE(Returns("local k = CRandomKnowledge() k:setRandoms(1, 7, 0.25) "
                      "return k.randomBoolean, k.randomInteger, k.randomFloat",
                      {true, 7, 0.25}));
  EXPECT_TRUE(Returns("local k = CRandomKnowledge() k:setRandoms(true, 7, 0.25) k:setRandomBoolean(false) "
                      "k:setRandomInteger(-3) k:setRandomFloat(0.1) "
                      "return k.randomBoolean, k.randomInteger, k.randomFloat",
                      {false, -3, static_cast<double>(0.1f)}));
  EXPECT_TRUE(Fails("CRandomKnowledge().randomInteger = 4", "randomInteger"));
}

// Normal samples drawn through a script's generator equal the native ones
// from the same state, and so do the densities; the member distributions of
// a pair refer into it and keep it alive.
TEST_F(RandomFacesTest, NormalDistributionsEqualTheNativeOnes) {
  const CNormalRandom distributions[] = {{0, 1}, {10, 2.5f}, {-3, 0}};
  for (const CNormalRandom& d : distributions) {
    for (int32_t seed : kSeeds) {
      int32_t state = seed;
      const double sample = paNormalRandom::Next(d, state);
      const std::string make = "local n = CNormalRandom(" + std::to_string(d.m_mean) + ", " +
                               std::to_string(d.m_sigma) + ") ";
      EXPECT_TRUE(Returns(Seeded(seed, make + "return n:next(r), r.currentSeed"), {sample, state}));
    }
    if (d.m_sigma > 0) {
      for (float x : {-1.0f, 0.0f, 2.0f, 10.0f}) {
        EXPECT_TRUE(Returns("return CNormalRandom(" + std::to_string(d.m_mean) + ", " + std::to_string(d.m_sigma) +
                                "):pdf(" + std::to_string(x) + ")",
                            {static_cast<double>(paNormalRandom::Pdf(d, x))}));
      }
    }
  }
  EXPECT_TRUE(Returns("return CNormalRandom(0, 1):pdf(0)", {static_cast<double>(0.39894232f)}));

  const CNormalRandom2 pair{{1, 0.5f}, {-2, 3}};
  for (int32_t seed : kSeeds) {
    int32_t state = seed;
    paVec2 sample;
    paNormalRandom2::Next(sample, pair, state);
    EXPECT_TRUE(Returns(Seeded(seed, "local v = CNormalRandom2(1, 0.5, -2, 3):next(r) return v.x, v.y, r.currentSeed"),
                        {static_cast<double>(sample.x), static_cast<double>(sample.y), state}));
  }
  EXPECT_TRUE(Returns("return CNormalRandom2(1, 0.5, -2, 3):pdf(vec2(-1, 1.25))",
                      {static_cast<double>(paNormalRandom2::Pdf(pair, {-1.0f, 1.25f}))}));
  EXPECT_TRUE(Returns("local p = CNormalRandom2(1, 0.5, -2, 3) local w, d = p.widthNormalRandom, p.depthNormalRandom "
                      "p = nil collectgarbage() collectgarbage() return w:pdf(1.25), d:pdf(-1)",
                      {static_cast<double>(paNormalRandom::Pdf(pair.m_width, 1.25f)),
                       static_cast<double>(paNormalRandom::Pdf(pair.m_depth, -1.0f))}));
}

TEST_F(RandomFacesTest, ArgumentErrors) {
  ExpectErrors({
      {"Random('seed')", "number expected"},
      {"Random(1):next('a')", "number expected"},
      {"Random(1):randomIntegerRange(1, {})", "number expected"},
      {"Random.randomFloat(5)", "Random"},
      {"Random(1):randomWeightedKey(5)", "table expected"},
      {"Random.FromTimeValue('soon')", "Time"},
      {"CNormalRandom(1)", "number expected"},
      {"CNormalRandom(0, 1):next(5)", "Random"},
      {"CNormalRandom2(1, 2, 3)", "number expected"},
      {"CNormalRandom2(1, 2, 3, 4):pdf(1)", "vec2"},
  });
}

}  // namespace
