#pragma once

#include <cstdint>

#include "engine/core/math/math_constants.h"

// Scalar helpers of the maths library: clamps, interpolation, wrapping,
// angles, unit conversions, Gaussians, quadratic roots and two integer
// helpers. Everything is worked in single precision, so that scripts and
// engine code agree to the bit.

inline constexpr float kKilometresPerMile = 1.60934f;
inline constexpr float kMilesPerKilometre = 0.62137276f;

// t limited to [0, 1]. A NaN passes through unchanged (neither bound compares
// true against it), and −0 stays −0.
float paClamp01(float t);

// v limited to [low, high]: min(v, high) first, then max with low, so an
// empty range (low > high) answers low. A NaN v passes through.
float paClamp(float v, float low, float high);

// a + (b − a)·t with t clamped to [0, 1].
float paLerpClamped(float t, float a, float b);

// Where v lies between a and b as a fraction clamped to [0, 1]; the range may
// run either way. Never divides by zero: an empty range (a = b) answers 0 for
// v ≥ a and 1 below it.
float paInverseLerpClamped(float v, float a, float b);

// v brought into [low, high) by whole periods of (high − low). The quotient
// is floored where it fits an int32; beyond, it is whole already.
float paWrap(float v, float low, float high);

// Folds v back at m (2m − v beyond m) and keeps the result from going below 0.
float paDistanceFromValue(float v, float m);

// Angles in degrees.

// The blend at t (clamped) from a to b the shorter way round. Both ends are
// first brought into [0, 360) (a single turn added to negatives, then fmod);
// the result is not wrapped back: 350 and 10 blend at 0.5 to 360, as callers
// comparing it with the unwrapped ends expect.
float paLerpAnglesDegrees(float t, float a, float b);
// |a − b|, retried with negative ends moved up one turn when it is 180 or
// more. Not a full wrap: inputs are expected within (−360, 360).
float paAngleDifferenceDegrees(float a, float b);

inline float paRadiansToDegrees(float radians) { return radians * kRadiansToDegrees; }
inline float paDegreesToRadians(float degrees) { return degrees * kDegreesToRadians; }
inline float paMphToKph(float mph) { return mph * kKilometresPerMile; }
inline float paKphToMph(float kph) { return kph * kMilesPerKilometre; }

// Gaussians.

// The normal density at x of mean mu and deviation sigma. A zero sigma
// divides by zero (an infinity or NaN, not an error).
float paGaussian(float x, float mu, float sigma);
// The bell h·e^(−x²/w) at x, and the x ≥ 0 at which it reaches y.
float paGaussianBellY(float h, float w, float x);
float paGaussianBellX(float h, float w, float y);

// The real roots of a·x² + b·x + c = 0: (−b − √d)/2a then (−b + √d)/2a with
// d = b² − 4ac; none when d is negative or NaN.
struct paQuadraticRoots {
  bool m_real = false;
  float m_first = 0.0f;
  float m_second = 0.0f;
};
paQuadraticRoots paSolveQuadratic(float a, float b, float c);

// Integers (32-bit, wrapping).

// n rounded up to a multiple of the power of two `alignment`.
uint32_t paAlignUp(uint32_t n, uint32_t alignment);
// The number of trailing zero bits of n: log2 of a power of two; 31 for 0.
int32_t paLog2OfPowerOfTwo(uint32_t n);
