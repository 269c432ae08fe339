#include "engine/core/math/curves/bezier_segment.h"

#include <cmath>
#include <cstdint>

#include "engine/core/math/math_constants.h"

namespace {

constexpr int32_t kArcLengthSamples = 100;

}  // namespace

CBezierSegment::CBezierSegment(const paVec3& a1, const paVec3& c1, const paVec3& c2, const paVec3& a2)
    : m_a1(a1), m_a2(a2), m_c1(c1), m_c2(c2) {
  MeasureArcLength();
}

CBezierSegment CBezierSegment::FromGroundPoints(const paVec2& a1, const paVec2& c1, const paVec2& c2,
                                                const paVec2& a2) {
  return CBezierSegment(paVec3::FromGround(a1, 0.0f), paVec3::FromGround(c1, 0.0f), paVec3::FromGround(c2, 0.0f),
                        paVec3::FromGround(a2, 0.0f));
}

paVec3& CBezierSegment::Evaluate(paVec3& out, float t, float t2, float t3) const {
  const float s = 1.0f - t;
  const float w0 = s * s * s;
  const float w1 = 3.0f * s * s * t;
  const float w2 = 3.0f * s * t2;
  out = m_a1 * w0 + m_c1 * w1 + m_c2 * w2 + m_a2 * t3;
  return out;
}

paVec3& CBezierSegment::Interpolate(paVec3& out, float t) const {
  const float t2 = t * t;
  return Evaluate(out, t, t2, t2 * t);
}

void CBezierSegment::MeasureArcLength() {
  paVec3 previous = m_a1;
  float sum = 0.0f;
  for (int32_t i = 1; i <= kArcLengthSamples; ++i) {
    const float t = static_cast<float>(i) * 0.01f;
    const float t2 = static_cast<float>(i * i) * 0.0001f;
    paVec3 point;
    Evaluate(point, t, t2, t2 * t);
    const float squared = (point - previous).LengthSquared();
    if (squared > kMathMinNormal) sum += std::sqrt(squared);
    previous = point;
  }
  m_arcLength = sum;
}

template <typename Found>
float CBezierSegment::WalkCrossings(float x, float steps, Found&& found) const {
  float previousX = m_a1.x;
  // A non-finite step count would never end the walk; its steps would all be
  // of zero length and find nothing, so it is not walked at all.
  if (!(steps >= 1.0f) || !std::isfinite(steps)) return previousX;
  const float stepSize = 1.0f / steps;
  for (int64_t i = 1; static_cast<float>(i) <= steps; ++i) {
    paVec3 current;
    Interpolate(current, stepSize * static_cast<float>(i));
    if (x >= previousX && x < current.x) {
      const float t = stepSize * ((x - previousX) / (current.x - previousX) + static_cast<float>(i - 1));
      if (!found(t)) return current.x;
    }
    previousX = current.x;
  }
  return previousX;
}

void CBezierSegment::GetTForX(float x, float steps, paVector<float>& out) const {
  bool appended = false;
  const float lastX = WalkCrossings(x, steps, [&](float t) {
    out.PushBackOrStop(t);
    appended = true;
    return true;
  });
  if (x >= lastX || !appended) out.PushBackOrStop(1.0f);
}

float CBezierSegment::GetTForXOneResult(float x, float steps) const {
  float result = 1.0f;
  WalkCrossings(x, steps, [&](float t) {
    result = t;
    return false;
  });
  return result;
}
