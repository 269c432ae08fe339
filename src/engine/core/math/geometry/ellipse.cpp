#include "engine/core/math/geometry/ellipse.h"

#include <cmath>

#include "engine/core/math/geometry/circle_crossings.h"
#include "engine/core/math/math_constants.h"

namespace {

// The rotation that takes a world offset into the ellipse's own axes.
paVec2 RotateIntoEllipse(const paVec2& d, float cosine, float sine) {
  return {d.x * cosine - d.y * sine, d.y * cosine + d.x * sine};
}

// Beyond this distance from the centre the outline search gives up: the
// search segment ends there.
constexpr float kOutlineReach = 1000.0f;
// Points this close to the centre have no direction to move along.
constexpr float kCentreRadius = 0.001f;

}  // namespace

CEllipse CEllipse::FromRadii(const paVec2& pos, float radiusX, float radiusY, float degrees) {
  return {degrees * kDegreesToRadians, pos, 1.0f / radiusX, 1.0f / radiusY};
}

paVec2 CEllipse::GetRadius() const { return {1.0f / m_invRadiusX, 1.0f / m_invRadiusY}; }

bool CEllipse::ContainsPoint(const paVec2& p) const {
  const float x = (p.x - m_pos.x) * m_invRadiusX;
  const float y = (p.y - m_pos.y) * m_invRadiusY;
  return !(x * x + y * y > 1.0f);
}

bool CEllipse::GetChord(const paVec2& p, const paVec2& d, paVec2& first, paVec2& second) const {
  const paVec2 e = p - m_pos;
  // The quadratic is solved in the ellipse's own axes; the line parameter t
  // is the same there and in the world, so the answers are placed on the
  // world line.
  paVec2 localE = e;
  paVec2 localD = d;
  if (m_angle != 0.0f) {
    const float cosine = std::cos(m_angle);
    const float sine = std::sin(m_angle);
    localE = RotateIntoEllipse(e, cosine, sine);
    localD = RotateIntoEllipse(d, cosine, sine);
  }
  // The reciprocals go through the radii and back, rounding each way.
  const float ix = 1.0f / (1.0f / m_invRadiusX);
  const float iy = 1.0f / (1.0f / m_invRadiusY);
  const float ix2 = ix * ix;
  const float iy2 = iy * iy;
  const float a = localD.x * localD.x * ix2 + localD.y * localD.y * iy2;
  const float b = 2.0f * localE.x * localD.x * ix2 + 2.0f * localE.y * localD.y * iy2;
  const float c = iy2 * (localE.y * localE.y) + ix2 * (localE.x * localE.x) - 1.0f;
  const float disc = b * b - 4.0f * c * a;
  if (!(disc > kMathEpsilon)) return false;
  const float root = std::sqrt(disc);
  const float reciprocal = 1.0f / a;
  const float t1 = (-b - root) * 0.5f * reciprocal;
  const float t2 = (root * 0.5f - b * 0.5f) * reciprocal;
  const paVec2 onLine = m_pos + e;
  first = onLine + d * t1;
  second = onLine + d * t2;
  return true;
}

paVec2& CEllipse::ToUnitCircle(paVec2& out, const paVec2& p) const {
  paVec2 d = p - m_pos;
  if (m_angle != 0.0f) d = RotateIntoEllipse(d, std::cos(m_angle), std::sin(m_angle));
  out = {d.x * m_invRadiusX, d.y * m_invRadiusY};
  return out;
}

bool CEllipse::FindOutlineTowards(paVec2& out, const paVec2& p, float distance) const {
  const paVec2 far = m_pos + (p - m_pos) / distance * kOutlineReach;
  paVec2 hits[2];
  if (paLineSegmentVsEllipse(m_pos, far, *this, hits) == 0) return false;
  out = hits[0];
  return true;
}

paVec2& CEllipse::ClampPoint(paVec2& out, const paVec2& p, float margin) const {
  const float distance = (p - m_pos).Length();
  paVec2 outline;
  if (!(distance > kCentreRadius) || !FindOutlineTowards(outline, p, distance)) {
    out = p;
    return out;
  }
  if (distance >= (outline - m_pos).Length() - margin) {
    out = outline - (p - m_pos) / distance * margin;
  } else {
    out = p;
  }
  return out;
}

paVec2& CEllipse::BindPoint(paVec2& out, const paVec2& p, float margin) const {
  const float distance = (p - m_pos).Length();
  paVec2 outline;
  if (!(distance > kCentreRadius) || !FindOutlineTowards(outline, p, distance)) {
    out = p;
    return out;
  }
  out = outline - (p - m_pos) / distance * margin;
  return out;
}

int32_t paLineSegmentVsEllipse(const paVec2& start, const paVec2& end, const CEllipse& ellipse, paVec2 out[2]) {
  // In unit-circle space the outline is the unit circle, and the affine map
  // keeps fractions along the segment.
  paVec2 localStart;
  paVec2 localEnd;
  ellipse.ToUnitCircle(localStart, start);
  ellipse.ToUnitCircle(localEnd, end);
  const paCircleCrossings crossings = paCircleCrossings::Find(localStart, localEnd, {0.0f, 0.0f}, 1.0f);
  for (int32_t i = 0; i < crossings.m_count; ++i) {
    out[i] = start + (end - start) * (crossings.m_distances[i] / crossings.m_length);
  }
  return crossings.m_count;
}
