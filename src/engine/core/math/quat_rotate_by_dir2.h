#pragma once

#include "engine/core/math/quat.h"
#include "engine/core/math/vec2.h"

// q turned about +Y to the ground-plane heading d (a unit direction, (0, 1)
// being no turn): r·q with r the rotation by the signed angle of d, positive
// when d.x is not below zero. `out` may be q.
paQuat& paQuatRotateByDir2(paQuat& out, const paVec2& d, const paQuat& q);
