#include "engine/core/math/geometry/bounds_accumulator.h"

#include "engine/core/math/geometry/triangulation2d.h"

namespace {

constexpr float kEmptyMin = 3.4028235e38f;
constexpr float kEmptyMax = -3.4028235e38f;

}  // namespace

void paBoundsAccumulator::Reset(paTriangulation2D& t) {
  for (paVec2& point : t.m_points) point = {0.0f, 0.0f};
  t.m_realMinX = kEmptyMin;
  t.m_realMaxX = kEmptyMax;
  t.m_realMinY = kEmptyMin;
  t.m_realMaxY = kEmptyMax;
  t.m_inputMinX = kEmptyMin;
  t.m_inputMaxX = kEmptyMax;
  t.m_inputMinY = kEmptyMin;
  t.m_inputMaxY = kEmptyMax;
  t.m_pointCount = 0;
  t.m_triangleCount = 0;
  t.m_edgeCount = 0;
  for (paVec2& normal : t.m_hullEdgeNormal) normal = {0.0f, 0.0f};
  for (int16_t& count : t.m_vertexTriangleCount) count = 0;
}
