#pragma once

#include <cstdint>

class paFixedStringBase;

// Physical measures shown to players in metric and imperial units. The
// conversions are single precision; the printed forms take whole values cut
// to their low 16 bits (0 to 65535), as the player records store them.
float paCentimetresToInches(float centimetres);
float paKilogramsToPounds(float kilograms);
float paCelsiusToFahrenheit(float celsius);
float paKilometresPerHourToMilesPerHour(float kilometresPerHour);

// "183cm"
paFixedStringBase& paPrintHeightInCentimetres(paFixedStringBase& out, int32_t centimetres);
// "80kg"
paFixedStringBase& paPrintWeightInKilograms(paFixedStringBase& out, int32_t kilograms);
// Feet and inches, the inches rounded: 183 gives 6'0".
paFixedStringBase& paPrintHeightInFeet(paFixedStringBase& out, int32_t centimetres);
// Stones and pounds, the pounds rounded: 80 gives "12 st. 8 lbs".
paFixedStringBase& paPrintWeightInPounds(paFixedStringBase& out, int32_t kilograms);
