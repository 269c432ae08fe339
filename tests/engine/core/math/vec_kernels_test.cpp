#include "engine/core/math/vec_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/math/math_constants.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// The largest error of `kernel` against `reference` over [from, to] in `steps`
// steps, four lanes at a time.
template <typename Kernel, typename Reference>
double MaxError(float from, float to, int steps, Kernel kernel, Reference reference) {
  double worst = 0.0;
  for (int i = 0; i <= steps; i += 4) {
    paVec4 in;
    for (int lane = 0; lane < 4; ++lane) in.SetComponent(lane, from + (to - from) * float(i + lane) / float(steps));
    const paVec4 out = kernel(in);
    for (int lane = 0; lane < 4; ++lane) {
      const double error = std::fabs(double(out.GetComponent(lane)) - reference(double(in.GetComponent(lane))));
      worst = std::max(worst, error);
    }
  }
  return worst;
}

paVec4 Sine(const paVec4& a) {
  paVec4 s, c;
  paVecSinCos(s, c, a);
  return s;
}

paVec4 Cosine(const paVec4& a) {
  paVec4 s, c;
  paVecSinCos(s, c, a);
  return c;
}

paVec4 Atan(const paVec4& a) {
  paVec4 out;
  return paVecAtan(out, a);
}

}  // namespace

TEST(VecKernels, SinCosStaysWithinItsErrorOverTwentyRadians) {
  EXPECT_LT(MaxError(-20.0f, 20.0f, 400000, Sine, [](double a) { return std::sin(a); }), 2e-6);
  EXPECT_LT(MaxError(-20.0f, 20.0f, 400000, Cosine, [](double a) { return std::cos(a); }), 2e-6);
  // Near zero the sine is accurate relative to its size.
  EXPECT_LT(MaxError(-1e-3f, 1e-3f, 4000, Sine, [](double a) { return std::sin(a); }), 1e-10);
}

TEST(VecKernels, SinCosSpecialValues) {
  paVec4 s, c;
  paVecSinCos(s, c, paVec4{0.0f, -0.0f, kHalfPi, kInf});
  EXPECT_EQ(Bits(s.x), Bits(0.0f));
  EXPECT_EQ(Bits(s.y), Bits(-0.0f));
  EXPECT_NEAR(s.z, 1.0f, 1e-7f);
  EXPECT_EQ(Bits(s.w), 0xFFFFFFFFu);
  EXPECT_EQ(c.x, 1.0f);
  EXPECT_EQ(c.y, 1.0f);
  EXPECT_NEAR(c.z, 0.0f, 1e-7f);
  EXPECT_EQ(Bits(c.w), 0xFFFFFFFFu);

  paVecSinCos(s, c, paVec4{-kInf, kPi, -kPi, 3.0f * kHalfPi});
  EXPECT_EQ(Bits(s.x), 0xFFFFFFFFu);
  EXPECT_EQ(Bits(c.x), 0xFFFFFFFFu);
  // Each quadrant picks its polynomial and sign.
  EXPECT_NEAR(c.y, -1.0f, 1e-6f);
  EXPECT_NEAR(c.z, -1.0f, 1e-6f);
  EXPECT_NEAR(s.w, -1.0f, 1e-6f);
}

TEST(VecKernels, AtanStaysWithinItsError) {
  const auto reference = [](double a) { return std::atan(a); };
  EXPECT_LT(MaxError(-2.0f, 2.0f, 400000, Atan, reference), 2.2e-7);
  EXPECT_LT(MaxError(-1e4f, 1e4f, 400000, Atan, reference), 2.2e-7);
}

TEST(VecKernels, AtanSpecialValues) {
  paVec4 out;
  paVecAtan(out, paVec4{kInf, -kInf, -0.0f, 0.0f});
  EXPECT_EQ(out.x, 1.5707964f);
  EXPECT_EQ(out.y, -1.5707964f);
  EXPECT_EQ(Bits(out.z), Bits(-0.0f));
  EXPECT_EQ(Bits(out.w), Bits(0.0f));
}

TEST(VecKernels, Atan2StaysWithinItsErrorAllRound) {
  double worst = 0.0;
  for (int i = 0; i < 100000; i += 4) {
    paVec4 y, x;
    for (int lane = 0; lane < 4; ++lane) {
      const double angle = -3.14159 + 6.28318 * (i + lane) / 100000.0;
      const float radius = 0.001f + float((i + lane) % 97);
      y.SetComponent(lane, radius * float(std::sin(angle)));
      x.SetComponent(lane, radius * float(std::cos(angle)));
    }
    paVec4 out;
    paVecAtan2(out, y, x);
    for (int lane = 0; lane < 4; ++lane) {
      const double expected = std::atan2(double(y.GetComponent(lane)), double(x.GetComponent(lane)));
      worst = std::max(worst, std::fabs(double(out.GetComponent(lane)) - expected));
    }
  }
  // About 3e-7: half a unit in the last place near π is 1.2e-7 of it.
  EXPECT_LT(worst, 3.2e-7);
}

TEST(VecKernels, Atan2HasTheLibrarySpecialValues) {
  struct Case {
    float y, x, expected;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f},       {-0.0f, 1.0f, -0.0f},       {0.0f, -1.0f, kPi},
      {-0.0f, -1.0f, -kPi},     {0.0f, 0.0f, 0.0f},         {-0.0f, 0.0f, -0.0f},
      {0.0f, -0.0f, kPi},       {-0.0f, -0.0f, -kPi},       {1.0f, -0.0f, kHalfPi},
      {-1.0f, 0.0f, -kHalfPi},  {kInf, kInf, kQuarterPi},   {kInf, -kInf, 2.3561945f},
      {-kInf, -kInf, -2.3561945f}, {-kInf, 5.0f, -kHalfPi}, {3.0f, kInf, 0.0f},
      {-3.0f, -kInf, -kPi},
  };
  for (const Case& c : cases) {
    paVec4 out;
    paVecAtan2(out, paVec4::Splat(c.y), paVec4::Splat(c.x));
    EXPECT_EQ(Bits(out.x), Bits(c.expected)) << "atan2(" << c.y << ", " << c.x << ") = " << out.x;
  }
}
