#pragma once

#include "engine/core/math/vec4.h"

// The determinant of the 4×4 matrix with rows r0 to r3, expanded over the
// 2×2 minors of the first two rows against those of the last two.
float paDeterminant4(const paVec4& r0, const paVec4& r1, const paVec4& r2, const paVec4& r3);
