#pragma once

// Constants shared by the mathematics library. Several results are stored in
// files or compared bit for bit, so each value is the exact float written here.

// Magnitudes below this (2^-23, FLT_EPSILON) count as zero in geometric tests.
inline constexpr float kMathEpsilon = 1.1920929e-7f;

// The smallest normal float: square roots are taken only of squares above it.
inline constexpr float kMathMinNormal = 1.1754944e-38f;

inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29578f;

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kQuarterPi = 0.7853982f;
inline constexpr float kThreeQuarterPi = 2.3561945f;
inline constexpr float kTwoOverPi = 0.63661975f;
inline constexpr float kOneOverTwoPi = 0.15915494f;

// The threshold every caller passes to paQuatSlerp: from this absolute cosine
// on, two rotations are interpolated linearly (the float 0x3F7FBE77).
inline constexpr float kSlerpLinearThreshold = 0.999f;
