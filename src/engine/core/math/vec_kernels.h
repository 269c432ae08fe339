#pragma once

#include <emmintrin.h>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/simd.h"
#include "engine/core/math/vec4.h"

// Four-lane numeric kernels, evaluated on all lanes at once without branches.
// Their polynomials and special-value rules are part of the results the rest
// of the engine depends on, so they are used exactly as written here rather
// than the C library's functions. The register forms are inline so that hot
// callers keep their values in registers.

// Sine and cosine of four angles (radians) with one reduction by π/2: the
// error stays below about 2e-6 over [−20, 20] and grows with |a|. An infinite
// lane gives NaN (all bits set) in both; a zero lane keeps its sign in the
// sine and gives cosine 1.
inline void paVecSinCos(__m128& outSin, __m128& outCos, __m128 angles);
void paVecSinCos(paVec4& outSin, paVec4& outCos, const paVec4& angles);

// Arctangent in [−π/2, π/2], absolute error below about 2.2e-7; ±∞ gives
// ±π/2 and a zero keeps its sign.
inline __m128 paVecAtan(__m128 values);
paVec4& paVecAtan(paVec4& out, const paVec4& values);

// Two-argument arctangent atan2(y, x) in [−π, π], error below about 3e-7,
// with the C library's special values for zeros and infinities.
inline __m128 paVecAtan2(__m128 y, __m128 x);
paVec4& paVecAtan2(paVec4& out, const paVec4& y, const paVec4& x);

// Arc cosine for 0 <= f <= 1 by a seventh-degree polynomial times sqrt(1 - f),
// the kernel of the spherical blends; the leading constant is the float one
// unit below pi/2.
inline float paPolynomialArcCosine(float f) {
  float p = -0.0012624911f;
  p = p * f + 0.00667009f;
  p = p * f + -0.017088126f;
  p = p * f + 0.03089188f;
  p = p * f + -0.050174303f;
  p = p * f + 0.08897899f;
  p = p * f + -0.2145988f;
  p = p * f + 1.5707963f;
  return __builtin_sqrtf(1.0f - f) * p;
}

// ---------------------------------------------------------------------------

namespace paVecKernelDetail {

// Lanes of q whose bit `bit` is set, as a mask.
inline __m128 BitMask(__m128i q, int bit) {
  const __m128i b = _mm_set1_epi32(bit);
  return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, b), b));
}

// The odd polynomial (sine) or the even one (cosine) by bit 0 of the quadrant
// count, negated by its bit 1.
inline __m128 PlaceInQuadrant(__m128i quadrant, __m128 sine, __m128 cosine) {
  const __m128 picked = paLaneSelect(BitMask(quadrant, 1), cosine, sine);
  const __m128 negate = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(quadrant, _mm_set1_epi32(2)), 30));
  return _mm_xor_ps(picked, negate);
}

}  // namespace paVecKernelDetail

inline void paVecSinCos(__m128& outSin, __m128& outCos, __m128 a) {
  using namespace paVecKernelDetail;
  // Nearest quadrant count, halves away from zero; then a Cody-Waite reduction
  // with π/2 split into a float one unit below it and the remainder.
  const __m128 half = _mm_or_ps(_mm_and_ps(a, paLaneSignBits()), paLaneSplat(0.5f));
  const __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, paLaneSplat(kTwoOverPi)), half));
  const __m128 qf = _mm_cvtepi32_ps(q);
  const __m128 r = _mm_sub_ps(_mm_sub_ps(a, _mm_mul_ps(qf, paLaneSplat(1.5707963f))),
                              _mm_mul_ps(qf, paLaneSplat(7.5497894e-8f)));

  const __m128 d = _mm_mul_ps(r, r);
  __m128 s = paLaneMulAdd(paLaneSplat(-0.0001950727f), d, paLaneSplat(0.008332076f));
  s = paLaneMulAdd(s, d, paLaneSplat(-0.16666652f));
  s = paLaneMulAdd(s, _mm_mul_ps(d, r), r);
  __m128 c = paLaneMulAdd(paLaneSplat(-0.0013602249f), d, paLaneSplat(0.041656695f));
  c = paLaneMulAdd(c, d, paLaneSplat(-0.49999902f));
  c = paLaneMulAdd(c, d, paLaneSplat(1.0f));

  __m128 sine = PlaceInQuadrant(q, s, c);
  __m128 cosine = PlaceInQuadrant(_mm_add_epi32(q, _mm_set1_epi32(1)), s, c);

  // A zero keeps its sign in the sine; an infinity gives an all-ones NaN.
  const __m128 zero = _mm_cmpeq_ps(a, _mm_setzero_ps());
  sine = paLaneSelect(zero, a, sine);
  cosine = paLaneSelect(zero, paLaneSplat(1.0f), cosine);
  const __m128 infinite = _mm_cmpeq_ps(paLaneAbs(a), paLaneSplat(__builtin_inff()));
  outSin = _mm_or_ps(sine, infinite);
  outCos = _mm_or_ps(cosine, infinite);
}

inline __m128 paVecAtan(__m128 a) {
  // Beyond 1 in magnitude, atan(a) = ±π/2 + atan(−1/a) keeps the polynomial on
  // [−1, 1]; an infinity gives −1/a = ∓0 and so ±π/2.
  const __m128 beyondOne = _mm_cmpgt_ps(paLaneAbs(a), paLaneSplat(1.0f));
  const __m128 c = paLaneSelect(beyondOne, _mm_div_ps(paLaneSplat(-1.0f), a), a);
  const __m128 offset = _mm_and_ps(beyondOne, paLaneCopySign(paLaneSplat(kHalfPi), a));

  const __m128 d = _mm_mul_ps(c, c);
  __m128 low = paLaneMulAdd(d, paLaneSplat(-0.142089f), paLaneSplat(0.19993551f));
  low = paLaneMulAdd(d, low, paLaneSplat(-0.33333147f));
  __m128 high = paLaneMulAdd(d, paLaneSplat(0.0028662258f), paLaneSplat(-0.016165737f));
  high = paLaneMulAdd(d, high, paLaneSplat(0.042909615f));
  high = paLaneMulAdd(d, high, paLaneSplat(-0.07528964f));
  high = paLaneMulAdd(d, high, paLaneSplat(0.10656264f));
  const __m128 d2 = _mm_mul_ps(d, d);
  const __m128 d4 = _mm_mul_ps(d2, d2);

  // The two halves of the polynomial are summed first and the offset last:
  // adding π/2 early would round away bits of the small terms.
  const __m128 tail = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, d), low), _mm_mul_ps(_mm_mul_ps(c, d4), high));
  const __m128 result = _mm_add_ps(offset, _mm_add_ps(c, tail));
  // A zero comes back unchanged, so −0 keeps its sign.
  return paLaneSelect(_mm_cmpeq_ps(a, _mm_setzero_ps()), a, result);
}

inline __m128 paVecAtan2(__m128 y, __m128 x) {
  const __m128 ax = paLaneAbs(x);
  const __m128 ay = paLaneAbs(y);
  const __m128 r = paVecAtan(_mm_div_ps(_mm_min_ps(ax, ay), _mm_max_ps(ax, ay)));

  // Place r in its octant; x counts as negative by its sign bit.
  const __m128 xNegative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
  const __m128 nearXAxis = _mm_cmplt_ps(ay, ax);
  const __m128 fromXAxis = paLaneSelect(xNegative, _mm_sub_ps(paLaneSplat(kPi), r), r);
  const __m128 fromYAxis =
      paLaneSelect(xNegative, _mm_add_ps(paLaneSplat(kHalfPi), r), _mm_sub_ps(paLaneSplat(kHalfPi), r));
  __m128 angle = paLaneSelect(nearXAxis, fromXAxis, fromYAxis);

  // 0/0 and ∞/∞ leave the ratio undefined; these take the C library's values.
  const __m128 zero = _mm_setzero_ps();
  const __m128 infinity = paLaneSplat(__builtin_inff());
  const __m128 bothZero = _mm_and_ps(_mm_cmpeq_ps(ax, zero), _mm_cmpeq_ps(ay, zero));
  const __m128 bothInfinite = _mm_and_ps(_mm_cmpeq_ps(ax, infinity), _mm_cmpeq_ps(ay, infinity));
  angle = paLaneSelect(bothZero, _mm_and_ps(xNegative, paLaneSplat(kPi)), angle);
  angle = paLaneSelect(bothInfinite, paLaneSelect(xNegative, paLaneSplat(kThreeQuarterPi), paLaneSplat(kQuarterPi)),
                       angle);
  return paLaneCopySign(angle, y);
}
