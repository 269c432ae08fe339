#include "engine/core/math/measurement.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/fixed_string.h"

namespace {

TEST(MeasurementTest, Conversions) {
  EXPECT_FLOAT_EQ(paCentimetresToInches(183.0f), 72.04728f);
  EXPECT_FLOAT_EQ(paKilogramsToPounds(80.0f), 176.3696f);
  EXPECT_EQ(paCelsiusToFahrenheit(100.0f), 212.0f);
  EXPECT_EQ(paCelsiusToFahrenheit(-40.0f), -40.0f);
  EXPECT_FLOAT_EQ(paKilometresPerHourToMilesPerHour(100.0f), 62.1371f);
}

using paPrintFunction = paFixedStringBase& (*)(paFixedStringBase&, int32_t);

TEST(MeasurementTest, PrintedForms) {
  const struct {
    paPrintFunction print;
    int32_t value;
    const char* text;
  } cases[] = {
      {paPrintHeightInCentimetres, 183, "183cm"},
      {paPrintHeightInCentimetres, -1, "65535cm"},  // cut to 16 bits
      {paPrintWeightInKilograms, 80, "80kg"},
      {paPrintWeightInKilograms, 65536, "0kg"},
      {paPrintHeightInFeet, 183, "6'0\""},   // 72.05 inches round to 72
      {paPrintHeightInFeet, 180, "5'11\""},  // 70.87 round to 71
      {paPrintHeightInFeet, 65535, "2150'1\""},  // 25801 inches
      {paPrintWeightInPounds, 80, "12 st. 8 lbs"},  // 176.37 pounds round to 176
      {paPrintWeightInPounds, 65535, "957 st. 10 lbs"},  // 144480 pounds cut to 16 bits: 13408
  };
  for (const auto& c : cases) {
    paFixedString out;
    EXPECT_EQ(std::string(c.print(out, c.value).GetText()), c.text) << c.value;
  }
}

}  // namespace
