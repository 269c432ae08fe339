#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/math/measurement.h"
#include "engine/core/math/perlin_noise.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/math/math_faces_fixture.h"

namespace {

using MeasurementFacesTest = MathFacesTest;

TEST_F(MeasurementFacesTest, ConversionsEqualTheNativeOnes) {
  for (double x : {0.0, 1.0, 183.0, -40.0, 100.0, 12.345, 1e6}) {
    const auto f = static_cast<float>(x);
    const std::string arg = "(" + std::to_string(x) + ")";
    EXPECT_TRUE(Returns("return NMeasurement.CMsToInches" + arg + ", NMeasurement.KGsToPounds" + arg +
                            ", NMeasurement.CelciusToFahrenheit" + arg + ", NMeasurement.KMHToMPH" + arg,
                        {static_cast<double>(paCentimetresToInches(f)), static_cast<double>(paKilogramsToPounds(f)),
                         static_cast<double>(paCelsiusToFahrenheit(f)),
                         static_cast<double>(paKilometresPerHourToMilesPerHour(f))}));
  }
  EXPECT_TRUE(Returns("return NMeasurement.CelciusToFahrenheit(100), NMeasurement.CelciusToFahrenheit(-40)",
                      {212.0, -40.0}));
}

// The printed texts against the native texts of the same integers (cut to 16
// bits), then the texts themselves.
TEST_F(MeasurementFacesTest, PrintedTextsEqualTheNativeTexts) {
  for (int32_t value : {0, 80, 180, 183, 65535, 65536, -1, 70000}) {
    paFixedString cm, kg, feet, pounds;
    paPrintHeightInCentimetres(cm, value);
    paPrintWeightInKilograms(kg, value);
    paPrintHeightInFeet(feet, value);
    paPrintWeightInPounds(pounds, value);
    const std::string arg = "(" + std::to_string(value) + ")";
    EXPECT_TRUE(Returns("return NMeasurement.PrintHeightInCMs" + arg + ", NMeasurement.PrintWeightInKGs" + arg +
                            ", NMeasurement.PrintHeightInFeet" + arg + ", NMeasurement.PrintWeightInPounds" + arg,
                        {cm.GetText(), kg.GetText(), feet.GetText(), pounds.GetText()}));
  }
  ExpectTexts({
      {"NMeasurement.PrintHeightInCMs(183)", "183cm"},
      {"NMeasurement.PrintHeightInFeet(183)", "6'0\""},
      {"NMeasurement.PrintHeightInFeet(180)", "5'11\""},
      {"NMeasurement.PrintWeightInPounds(80)", "12 st. 8 lbs"},
      {"NMeasurement.PrintWeightInKGs(65536)", "0kg"},
      {"NMeasurement.PrintHeightInCMs(-1)", "65535cm"},
      {"NMeasurement.PrintHeightInCMs(183.9)", "183cm"},  // truncated toward zero
  });
  ExpectErrors({
      {"NMeasurement.PrintHeightInCMs('tall')", "number expected"},
      {"NMeasurement.PrintWeightInPounds()", "number expected"},
      {"NMeasurement.KMHToMPH({})", "number expected"},
  });
}

TEST_F(MeasurementFacesTest, NoiseEqualsTheNativeNoise) {
  const float points[][3] = {{1, 2, 3}, {0.5f, 0.25f, 0.125f}, {-3.7f, 10.1f, 0.9f}, {100.3f, -0.01f, 7}};
  for (const auto& p : points) {
    EXPECT_TRUE(Returns("return noise3.sample(" + FloatText(p[0]) + ", " + FloatText(p[1]) + ", " + FloatText(p[2]) + ")",
                        {static_cast<double>(paPerlinNoise3(p[0], p[1], p[2]))}));
  }
  EXPECT_TRUE(Returns("return noise3.sample(1, 2, 3)", {0.0}));
  EXPECT_TRUE(Fails("noise3.sample(1, 2)", "number expected"));
}

}  // namespace
