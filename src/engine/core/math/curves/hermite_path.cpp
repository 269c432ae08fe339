#include "engine/core/math/curves/hermite_path.h"
#include "engine/core/math/curves/vec3_splines.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this the box is a point: the path stays at its origin.
constexpr float kMinScale = 1e-4f;

}  // namespace

void paHermitePath2D::Build(const paVec2& start, const paVec2& startTangent, const paVec2& end,
                            const paVec2& endTangent) {
  m_origin = {std::min(start.x, end.x), std::min(start.y, end.y)};
  m_scale = std::max(std::fabs(end.x - start.x), std::fabs(end.y - start.y));
  if (m_scale > kMinScale) {
    m_p0 = (start - m_origin) / m_scale;
    m_p1 = (end - m_origin) / m_scale;
  } else {
    m_p0 = {};
    m_p1 = {};
    m_scale = 0.0f;
  }
  m_t0 = startTangent;
  m_t1 = endTangent;
  m_reserved = 0.0f;

  paVec2 previous = m_origin + m_p0 * m_scale;
  float sum = 0.0f;
  for (int k = 1; k <= kSampleCount; ++k) {
    paVec2 point;
    Evaluate(point, static_cast<float>(k) / static_cast<float>(kSampleCount));
    sum += (point - previous).Length();
    m_cumulative[k - 1] = sum;
    previous = point;
  }
  m_length = sum;
}

paVec2& paHermitePath2D::Evaluate(paVec2& out, float t) const {
  const paHermiteBasis h = paHermiteBasis::At(t);
  out = m_origin + (m_p0 * h.h00 + m_t0 * h.h10 + m_p1 * h.h01 + m_t1 * h.h11) * m_scale;
  return out;
}
