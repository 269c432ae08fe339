#include "engine/core/math/curves/bezier_curve.h"

#include <cstdint>

bool CBezierCurve::AddPoint(const CBezierPoint& point, const paVec3* handle) {
  const int32_t count = m_segments.GetCount();
  if (count == 0 && !m_hasPendingPoint) {
    m_pendingFirst = point.m_first;
    m_pendingSecond = point.m_second;
    m_hasPendingPoint = true;
    return true;
  }
  if (count == 0) {
    return m_segments.TryPushBack(CBezierSegment(m_pendingFirst, m_pendingSecond, point.m_second, point.m_first));
  }
  const CBezierSegment& last = m_segments[count - 1];
  const paVec3 control = handle ? *handle : last.GetA2() * 2.0f - last.GetC2();
  return m_segments.TryPushBack(CBezierSegment(last.GetA2(), control, point.m_first, point.m_second));
}

paVec3& CBezierCurve::Interpolate(paVec3& out, float x) const {
  float total = 0.0f;
  for (const CBezierSegment& segment : m_segments) total += segment.GetArcLength();
  const float target = x * total;
  float before = 0.0f;
  for (const CBezierSegment& segment : m_segments) {
    const float end = before + segment.GetArcLength();
    if (end >= target) {
      const float start = before / total;
      const float span = end / total - start;
      // A segment of no measurable length (or a curve of none) would divide
      // zero by zero; all its points coincide, so its start stands for it.
      const float t = span > 0.0f ? (x - start) / span : 0.0f;
      return segment.Interpolate(out, t);
    }
    before = end;
  }
  if (m_segments.IsEmpty()) {
    out = paVec3{};
    return out;
  }
  out = m_segments[m_segments.GetCount() - 1].GetA2();
  return out;
}
