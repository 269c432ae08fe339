#pragma once

#include <cstdint>

#include "engine/core/math/quat.h"

// Rotations packed into 32 bits for records stored many times over (animation
// keys, replay and snapshot state). The word is part of saved formats, so
// every rounding step is fixed.
//
// Bits 31 to 28 are set when x, y, z and w respectively are ≥ 0 (so −0 counts
// as non-negative); bits 18-27 hold angle A (0..1023), 9-17 angle B and 0-8
// angle C (0..511), each standing for 0 to π/2. The angles are hyperspherical
// coordinates of the absolute components: cos A = |w|, sin A = |(x, y, z)|,
// cos B = |z| / |(x, y, z)|, tan C = |x| / |y|. The signs are kept as they
// are, so q and −q encode to different words.

uint32_t paEncodeQuantisedQuat32(const paQuat& q);

// Unit length; each component within about 0.002 of the encoded one.
paQuat& paDecodeQuantisedQuat32(paQuat& out, uint32_t word);
