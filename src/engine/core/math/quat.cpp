#include "engine/core/math/quat.h"

#include <cmath>

paQuat& paQuatMultiply(paQuat& out, const paQuat& a, const paQuat& b) {
  out = a * b;
  return out;
}

paVec3& paQuatRotate(paVec3& out, const paQuat& q, const paVec3& v) {
  const paVec3 axis = q.VectorPart();
  const float k = axis.Dot(v);
  const paVec3 u = v * q.w + axis.Cross(v);
  const paVec3 c = axis.Cross(u);
  out = {(k * axis.x + q.w * u.x) + c.x, (k * axis.y + q.w * u.y) + c.y, (k * axis.z + q.w * u.z) + c.z, 0.0f};
  return out;
}

paQuat& paQuatNormalise(paQuat& out, const paQuat& q) {
  out = q * (1.0f / std::sqrt(q.Dot(q)));
  return out;
}
