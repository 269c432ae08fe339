#include "engine/core/math/geometry/frustum.h"

#include <cmath>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/geometry/plane.h"

namespace {

paVec4 Column(const paMatrix& m, int32_t lane) {
  return {m.m_rows[0].GetComponent(lane), m.m_rows[1].GetComponent(lane), m.m_rows[2].GetComponent(lane),
          m.m_rows[3].GetComponent(lane)};
}

paVec4 NormalisePlane(const paVec4& plane) {
  const float squared = plane.x * plane.x + plane.y * plane.y + plane.z * plane.z;
  if (!(squared > kMathMinNormal)) return plane;
  return plane / std::sqrt(squared);
}

}  // namespace

paFrustum& paFrustum::FromMatrix(paFrustum& out, const paMatrix& m) {
  const paVec4 x = Column(m, 0);
  const paVec4 y = Column(m, 1);
  const paVec4 z = Column(m, 2);
  const paVec4 w = Column(m, 3);
  out.m_planes[kLeft] = NormalisePlane(w + x);
  out.m_planes[kRight] = NormalisePlane(w - x);
  out.m_planes[kTop] = NormalisePlane(w - y);
  out.m_planes[kBottom] = NormalisePlane(w + y);
  out.m_planes[kFar] = NormalisePlane(w - z);
  out.m_planes[kNear] = NormalisePlane(z);
  return out;
}

void paFrustum::GetCorners(paVec3 out[8]) const {
  static constexpr int32_t kCornerPlanes[8][3] = {
      {kLeft, kTop, kFar},   {kLeft, kBottom, kFar},   {kRight, kBottom, kFar},   {kRight, kTop, kFar},
      {kLeft, kTop, kNear},  {kLeft, kBottom, kNear},  {kRight, kBottom, kNear},  {kRight, kTop, kNear},
  };
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t* planes = kCornerPlanes[i];
    paPlane::IntersectThree(out[i], m_planes[planes[0]], m_planes[planes[1]], m_planes[planes[2]]);
  }
}

void paFrustum::GetBounds(paVec3& outMin, paVec3& outMax) const {
  paVec3 corners[8];
  GetCorners(corners);
  paVec3 low = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 0.0f};
  paVec3 high = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 0.0f};
  for (const paVec3& c : corners) {
    low = {std::fmin(low.x, c.x), std::fmin(low.y, c.y), std::fmin(low.z, c.z), 0.0f};
    high = {std::fmax(high.x, c.x), std::fmax(high.y, c.y), std::fmax(high.z, c.z), 0.0f};
  }
  outMin = low;
  outMax = high;
}
