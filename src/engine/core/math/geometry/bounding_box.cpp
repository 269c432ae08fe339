#include "engine/core/math/geometry/bounding_box.h"

#include <cmath>

namespace {

paVec4 AbsoluteLanes(const paVec4& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)}; }

}  // namespace

CBoundingBox& CBoundingBox::Transform(CBoundingBox& out, const paMatrix& m, const CBoundingBox& box) {
  const paVec3 c = (box.m_min + box.m_max) * 0.5f;
  const paVec3 e = (box.m_max - box.m_min) * 0.5f;
  const paVec4 centre = m.m_rows[0] * c.x + m.m_rows[1] * c.y + m.m_rows[2] * c.z + m.m_rows[3];
  const paVec4 extent =
      AbsoluteLanes(m.m_rows[0]) * e.x + AbsoluteLanes(m.m_rows[1]) * e.y + AbsoluteLanes(m.m_rows[2]) * e.z;
  out.m_min = (centre - extent).ToVec3();
  out.m_max = (centre + extent).ToVec3();
  return out;
}

void CBoundingBox::SetCenterExtent(const paVec3& centre, const paVec3& extent) {
  m_min = centre - extent;
  m_max = centre + extent;
}

bool CBoundingBox::ContainsPoint(const paVec3& p) const {
  return m_min.x <= p.x && p.x <= m_max.x && m_min.y <= p.y && p.y <= m_max.y && m_min.z <= p.z && p.z <= m_max.z;
}
