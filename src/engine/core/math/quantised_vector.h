#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"

// Vectors packed into 32 or 48 bits against a range R that the caller supplies
// for each field (R is not stored). The words are part of saved formats, so
// every clamp and truncation is fixed. Throughout, a component counts as
// non-negative by the float comparison c ≥ 0 (−0 is non-negative, a NaN
// negative), and every scaled field is clamped to [0, 1] (a NaN to 0) and
// truncated towards zero.

// 32 bits: bits 31 to 29 set when x, y, z ≥ 0; |x|/R in bits 20-28 (0..511),
// |y|/R in 10-19 and |z|/R in 0-9 (0..1023). R not above 0 (or NaN) gives 0.
uint32_t paEncodeQuantisedVec32(const paVec3& v, float range);
// The fourth lane of the result is 0.
paVec3& paDecodeQuantisedVec32(paVec3& out, uint32_t word, float range);

// 48 bits: three 16-bit words x, y, z, each with bit 15 set when the component
// is ≥ 0 and |c|/R in bits 0-14 (0..32767). R not above 0 (or NaN) gives
// three zero words.
using paQuantisedVec48 = uint16_t[3];
paQuantisedVec48& paEncodeQuantisedVec48(paQuantisedVec48& out, const paVec3& v, float range);
// The fourth lane of the result is 0.
paVec3& paDecodeQuantisedVec48(paVec3& out, const paQuantisedVec48& words, float range);

// A ground-plane vector in 32 bits: heading h in bits 0-15 (0..65535 for the
// fraction 0 to 1 of a turn, 0.5 being +y, below 0.5 towards +x) and length
// in bits 16-31 (0..65535 for 0 to R). A vector not longer than 0.001 gives 0.
uint32_t paEncodeQuantisedPolar2(const paVec2& v, float range);
// With θ' = 2π·(h/65535 − 0.5) and l = R·L/65535: (−l·sin θ', l·cos θ').
paVec2& paDecodeQuantisedPolar2(paVec2& out, uint32_t word, float range);
