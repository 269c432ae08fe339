#include "engine/core/math/geometry/circle_crossings.h"

#include <cmath>

paCircleCrossings paCircleCrossings::Find(const paVec2& start, const paVec2& end, const paVec2& centre,
                                          float radius) {
  paCircleCrossings crossings;
  const paVec2 segment = end - start;
  crossings.m_length = segment.GuardedLength();
  crossings.m_direction = crossings.m_length > 0.0f ? segment / crossings.m_length : paVec2{0.0f, 0.0f};
  const paVec2 toCentre = centre - start;
  const float h = crossings.m_direction.Dot(toCentre);
  const float disc = radius * radius - toCentre.LengthSquared() + h * h;
  if (!(disc > 0.0f)) return crossings;
  const float root = std::sqrt(disc);
  const float candidates[2] = {h - root, h + root};
  for (const float t : candidates) {
    if (t > 0.0f && t < crossings.m_length) crossings.m_distances[crossings.m_count++] = t;
  }
  return crossings;
}
