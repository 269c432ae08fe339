#include <cmath>

#include "engine/core/math/quat.h"

paQuat& paQuatFromEulerAngles(paQuat& out, const paVec3& angles) {
  const float hx = angles.x * 0.5f;
  const float hy = angles.y * 0.5f;
  const float hz = angles.z * 0.5f;
  const float sx = std::sin(hx);
  const float cx = std::cos(hx);
  const float sy = std::sin(hy);
  const float cy = std::cos(hy);
  const float sz = std::sin(hz);
  const float cz = std::cos(hz);
  // qz·qy·qx expanded.
  out = {cy * cz * sx - sy * sz * cx, sz * cy * sx + sy * cz * cx, sz * cy * cx - sy * cz * sx,
         sy * sz * sx + cy * cz * cx};
  return out;
}

paVec3& paQuatToEulerAngles(paVec3& out, const paQuat& q) {
  float sinY = -2.0f * (q.x * q.z - q.y * q.w);
  sinY = sinY > 1.0f ? 1.0f : sinY;
  sinY = sinY < -1.0f ? -1.0f : sinY;
  out.x = std::atan2(2.0f * (q.y * q.z + q.x * q.w), 1.0f - (2.0f * q.x * q.x + 2.0f * q.y * q.y));
  out.y = std::asin(sinY);
  out.z = std::atan2(2.0f * (q.x * q.y + q.z * q.w), 1.0f - (2.0f * q.z * q.z + 2.0f * q.y * q.y));
  out.w = 0.0f;
  return out;
}
