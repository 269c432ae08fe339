#pragma once

#include "engine/core/math/vec3.h"

// v scaled by the hardware estimate of 1/|v| refined by one Newton step
// (r·(1.5 − 0.5·s·r²) with s = |v|², over x, y and z), on all four lanes; the
// fallback when that factor is not finite (a zero vector). The estimate makes
// the last bits depend on the processor, as scripts and the plane tests expect
// of this fast form. `out` may be v.
paVec3& paVec3SafeNormalise(paVec3& out, const paVec3& v, const paVec3& fallback);
