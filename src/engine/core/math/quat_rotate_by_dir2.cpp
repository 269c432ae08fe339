#include "engine/core/math/quat_rotate_by_dir2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/vec_kernels.h"

paQuat& paQuatRotateByDir2(paQuat& out, const paVec2& d, const paQuat& q) {
  float angle = std::acos(std::clamp(d.y, -1.0f, 1.0f));
  if (d.x < 0.0f) angle = -angle;
  paVec4 sine;
  paVec4 cosine;
  paVecSinCos(sine, cosine, paVec4::Splat(angle * 0.5f));
  const paQuat turn = {0.0f, sine.x, 0.0f, cosine.x};
  return paQuatMultiply(out, turn, q);
}
