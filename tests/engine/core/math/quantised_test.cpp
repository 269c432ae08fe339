#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/core/math/quantised_rotation.h"
#include "engine/core/math/quantised_vector.h"

namespace {

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

}  // namespace

TEST(QuantisedQuat32, KnownWords) {
  const float h = 0.70710678f;
  struct Case {
    paQuat q;
    uint32_t word;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, 0xF003FFFFu},
      {{0, 0, 0, -1}, 0xE003FFFFu},
      {{0, h, 0, h}, 0xF7FFFE00u},
      {{0.5f, 0.5f, 0.5f, 0.5f}, 0xFAAA6CFFu},
      // Signs are kept: the negation of a rotation encodes differently.
      {{-0.5f, -0.5f, -0.5f, -0.5f}, 0x0AAA6CFFu},
      // −0 counts as non-negative; a NaN as negative, and a NaN w is not
      // above ε, so A takes π/2.
      {{-0.0f, 0, 0, 1}, 0xF003FFFFu},
      {{0, 0, 0, std::nanf("")}, 0xEFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(paEncodeQuantisedQuat32(c.q), c.word) << std::hex << c.word;
}

TEST(QuantisedQuat32, DecodesKnownWordsWithTheirSigns) {
  paQuat q;
  paDecodeQuantisedQuat32(q, 0xF003FFFFu);
  EXPECT_EQ(Bits(q.x), Bits(0.0f));
  EXPECT_EQ(Bits(q.y), Bits(-0.0f));
  EXPECT_EQ(Bits(q.z), Bits(-0.0f));
  EXPECT_EQ(q.w, 1.0f);
  paDecodeQuantisedQuat32(q, 0xE003FFFFu);
  EXPECT_EQ(q.w, -1.0f);
  paDecodeQuantisedQuat32(q, 0xFAAA6CFFu);
  EXPECT_NEAR(q.x, 0.49888f, 2e-5f);
  EXPECT_NEAR(q.y, 0.50042f, 2e-5f);
  EXPECT_NEAR(q.z, 0.50153f, 2e-5f);
  EXPECT_NEAR(q.w, 0.49917f, 2e-5f);
}

TEST(QuantisedQuat32, RoundTripErrorStaysWithinTheStepsAndTheParabolicSine) {
  float worst = 0.0f;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    float c[4];
    float length = 0.0f;
    for (float& v : c) {
      seed = seed * 1664525u + 1013904223u;
      v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
      length += v * v;
    }
    if (length < 1e-3f) continue;
    const float k = 1.0f / std::sqrt(length);
    const paQuat q = {c[0] * k, c[1] * k, c[2] * k, c[3] * k};
    paQuat back;
    paDecodeQuantisedQuat32(back, paEncodeQuantisedQuat32(q));
    worst = std::max({worst, std::fabs(back.x - q.x), std::fabs(back.y - q.y), std::fabs(back.z - q.z),
                      std::fabs(back.w - q.w)});
    EXPECT_NEAR(back.Dot(back), 1.0f, 1e-6f);
  }
  // Truncating B and C (steps of 0.003 rad) costs up to 0.003 in a component
  // even with exact sines; the parabolic sine adds up to about 0.001.
  EXPECT_LT(worst, 0.0045f);
}

TEST(QuantisedVec, KnownWordsAndClamping) {
  EXPECT_EQ(paEncodeQuantisedVec32({1.0f, -2.0f, 0.5f}, 4.0f), 0xA7F7FC7Fu);
  uint16_t words[3];
  paEncodeQuantisedVec48(words, {1.0f, -2.0f, 0.5f}, 4.0f);
  EXPECT_EQ(words[0], 0x9FFF);
  EXPECT_EQ(words[1], 0x3FFF);
  EXPECT_EQ(words[2], 0x8FFF);

  // Beyond the range the fields clamp.
  const uint32_t word = paEncodeQuantisedVec32({-0.0f, 5.0f, -9.0f}, 4.0f);
  EXPECT_EQ(word, 0xC00FFFFFu);
  paVec3 v;
  paDecodeQuantisedVec32(v, word, 4.0f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_NEAR(v.y, 4.0f, 1e-6f);
  EXPECT_NEAR(v.z, -4.0f, 1e-6f);
  EXPECT_EQ(v.w, 0.0f);
  paEncodeQuantisedVec48(words, {-0.0f, 5.0f, -9.0f}, 4.0f);
  EXPECT_EQ(words[0], 0x8000);
  EXPECT_EQ(words[1], 0xFFFF);
  EXPECT_EQ(words[2], 0x7FFF);
}

TEST(QuantisedVec, NonPositiveRangeGivesZeroWords) {
  for (float range : {0.0f, -1.0f, std::nanf("")}) {
    EXPECT_EQ(paEncodeQuantisedVec32({1, 2, 3}, range), 0u);
    uint16_t words[3] = {1, 1, 1};
    paEncodeQuantisedVec48(words, {1, 2, 3}, range);
    EXPECT_EQ(words[0] | words[1] | words[2], 0);
  }
  // The zero word has every sign bit clear.
  paVec3 v;
  paDecodeQuantisedVec32(v, 0, 7.0f);
  EXPECT_EQ(Bits(v.x), Bits(-0.0f));
  EXPECT_EQ(Bits(v.y), Bits(-0.0f));
  EXPECT_EQ(Bits(v.z), Bits(-0.0f));
}

TEST(QuantisedVec, RoundTripErrorIsOneStepOfEachField) {
  const float range = 10.0f;
  float worst32[3] = {};
  float worst48 = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    const paVec3 v = {-10.0f + 0.02f * i, 9.99f - 0.0199f * i, std::sin(float(i)) * 9.9f};
    paVec3 back;
    paDecodeQuantisedVec32(back, paEncodeQuantisedVec32(v, range), range);
    worst32[0] = std::max(worst32[0], std::fabs(back.x - v.x));
    worst32[1] = std::max(worst32[1], std::fabs(back.y - v.y));
    worst32[2] = std::max(worst32[2], std::fabs(back.z - v.z));
    uint16_t words[3];
    paDecodeQuantisedVec48(back, paEncodeQuantisedVec48(words, v, range), range);
    worst48 = std::max({worst48, std::fabs(back.x - v.x), std::fabs(back.y - v.y), std::fabs(back.z - v.z)});
  }
  // Truncation loses up to one step: R/511 for x, R/1023 for y and z.
  EXPECT_LT(worst32[0], range / 511.0f);
  EXPECT_GT(worst32[0], range / 1023.0f);
  EXPECT_LT(worst32[1], range / 1023.0f);
  EXPECT_LT(worst32[2], range / 1023.0f);
  EXPECT_LT(worst48, range / 32767.0f);
}

TEST(QuantisedPolar2, KnownWords) {
  struct Case {
    paVec2 v;
    uint32_t word;
  };
  const Case cases[] = {
      {{0, 1}, 0x7FFF7FFFu}, {{1, 0}, 0x7FFF3FFFu},      {{-1, 0}, 0x7FFFBFFFu},
      {{0, -1}, 0x7FFF0000u}, {{3, 4}, 0xFFFF65C7u},     {{0.0005f, 0}, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(paEncodeQuantisedPolar2(c.v, 2.0f), c.word) << std::hex << c.word;
}

TEST(QuantisedPolar2, DecodeFollowsTheFieldMeanings) {
  for (const paVec2 v : {paVec2{0.3f, 1.2f}, paVec2{-1.5f, -0.2f}, paVec2{1.0f, -1.0f}}) {
    paVec2 back;
    paDecodeQuantisedPolar2(back, paEncodeQuantisedPolar2(v, 2.0f), 2.0f);
    EXPECT_NEAR(back.x, v.x, 2e-4f);
    EXPECT_NEAR(back.y, v.y, 2e-4f);
  }
}
