#include "engine/core/math/determinant4.h"

float paDeterminant4(const paVec4& a, const paVec4& b, const paVec4& c, const paVec4& d) {
  const float s0 = a.x * b.y - b.x * a.y;
  const float s1 = a.x * b.z - b.x * a.z;
  const float s2 = a.x * b.w - b.x * a.w;
  const float s3 = a.y * b.z - b.y * a.z;
  const float s4 = a.y * b.w - b.y * a.w;
  const float s5 = a.z * b.w - b.z * a.w;
  const float c0 = c.x * d.y - d.x * c.y;
  const float c1 = c.x * d.z - d.x * c.z;
  const float c2 = c.x * d.w - d.x * c.w;
  const float c3 = c.y * d.z - d.y * c.z;
  const float c4 = c.y * d.w - d.y * c.w;
  const float c5 = c.z * d.w - d.z * c.w;
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
