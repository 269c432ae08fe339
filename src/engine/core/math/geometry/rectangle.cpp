#include "engine/core/math/geometry/rectangle.h"

#include <algorithm>
#include <cmath>

bool CRectangle::Overlaps(const CRectangle& b) const {
  const paVec2 ca = GetCentre();
  const paVec2 cb = b.GetCentre();
  const float halfWidths = (m_max.x - m_min.x) * 0.5f + (b.m_max.x - b.m_min.x) * 0.5f;
  const float halfHeights = (m_max.y - m_min.y) * 0.5f + (b.m_max.y - b.m_min.y) * 0.5f;
  const bool apart = std::fabs(ca.x - cb.x) > halfWidths || std::fabs(ca.y - cb.y) > halfHeights;
  return !apart;
}

paVec2 CRectangle::ClampPoint(const paVec2& p) const {
  const float x = std::max(std::min(std::max(m_min.x, m_max.x), p.x), std::min(m_min.x, m_max.x));
  const float y = std::max(std::min(std::max(m_min.y, m_max.y), p.y), std::min(m_min.y, m_max.y));
  return {x, y};
}

void CRectangle::GrowBy(float n) { GrowByXY({n, n}); }

void CRectangle::GrowByXY(const paVec2& v) {
  m_min -= v;
  m_max += v;
}

void CRectangle::GrowFromCentre(const paVec2& v) {
  const paVec2 c = GetCentre();
  const float hx = (m_max.x - c.x) - v.x;
  const float hy = (m_max.y - c.y) - v.y;
  m_min = {c.x - hx, c.y - hy};
  m_max = {c.x + hx, c.y + hy};
}

void CRectangle::ScaleAboutCentre(float sx, float sy) {
  const paVec2 c = GetCentre();
  const float hx = (m_max.x - c.x) * sx;
  const float hy = (m_max.y - c.y) * sy;
  m_min = {c.x - hx, c.y - hy};
  m_max = {c.x + hx, c.y + hy};
}

void CRectangle::Translate(const paVec2& v) {
  m_min += v;
  m_max += v;
}
