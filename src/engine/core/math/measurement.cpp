#include "engine/core/math/measurement.h"

#include "engine/core/text/fixed_string.h"

namespace {

constexpr float kInchesPerCentimetre = 0.393701f;
constexpr float kPoundsPerKilogram = 2.20462f;
constexpr float kMilesPerKilometre = 0.621371f;

int32_t LowSixteenBits(int32_t value) { return static_cast<int32_t>(static_cast<uint16_t>(value)); }

// value * factor rounded half up (truncating value + 0.5; the values are
// never negative), then cut to 16 bits like the value itself.
int32_t ConvertRounded(int32_t value, float factor) {
  const float converted = static_cast<float>(value) * factor + 0.5f;
  return LowSixteenBits(static_cast<int32_t>(converted));
}

}  // namespace

float paCentimetresToInches(float centimetres) { return centimetres * kInchesPerCentimetre; }

float paKilogramsToPounds(float kilograms) { return kilograms * kPoundsPerKilogram; }

float paCelsiusToFahrenheit(float celsius) { return celsius * 1.8f + 32.0f; }

float paKilometresPerHourToMilesPerHour(float kilometresPerHour) { return kilometresPerHour * kMilesPerKilometre; }

paFixedStringBase& paPrintHeightInCentimetres(paFixedStringBase& out, int32_t centimetres) {
  return out.Format("%d%s", LowSixteenBits(centimetres), "cm");
}

paFixedStringBase& paPrintWeightInKilograms(paFixedStringBase& out, int32_t kilograms) {
  return out.Format("%d%s", LowSixteenBits(kilograms), "kg");
}

paFixedStringBase& paPrintHeightInFeet(paFixedStringBase& out, int32_t centimetres) {
  const int32_t inches = ConvertRounded(LowSixteenBits(centimetres), kInchesPerCentimetre);
  return out.Format("%d'%d\"", inches / 12, inches % 12);
}

paFixedStringBase& paPrintWeightInPounds(paFixedStringBase& out, int32_t kilograms) {
  const int32_t pounds = ConvertRounded(LowSixteenBits(kilograms), kPoundsPerKilogram);
  return out.Format("%d st. %d lbs", pounds / 14, pounds % 14);
}
