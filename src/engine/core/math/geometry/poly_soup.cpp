#include "engine/core/math/geometry/poly_soup.h"

#include "engine/core/fatal_error.h"

namespace {

// No hit lies farther from the start than this.
constexpr float kFarthestHit = 100000.0f;

paVec3 NormalOf(const paVec4& plane) { return {plane.x, plane.y, plane.z, 0.0f}; }

// Whether p, a point of the triangle's plane, lies within its three edges.
bool WithinEdges(const paVec3& p, const paVec3 corners[3], const paVec3& normal) {
  float sides[3];
  for (int32_t i = 0; i < 3; ++i) {
    const paVec3& a = corners[i];
    const paVec3& b = corners[(i + 1) % 3];
    sides[i] = (b - a).Cross(p - a).Dot(normal);
  }
  const bool allFront = sides[0] >= 0.0f && sides[1] >= 0.0f && sides[2] >= 0.0f;
  const bool allBack = sides[0] <= 0.0f && sides[1] <= 0.0f && sides[2] <= 0.0f;
  return allFront || allBack;
}

}  // namespace

bool paPolySoup::IntersectSegment(const paVec3& start, const paVec3& end, const paPolySoupFace* const* faces,
                                  int32_t faceCount, const paVec3* vertices, int32_t vertexCount,
                                  paPolySoupHit* out) {
  float best = kFarthestHit;
  bool found = false;
  for (int32_t i = 0; i < faceCount; ++i) {
    const paPolySoupFace& face = *faces[i];
    const paVec3 normal = NormalOf(face.m_plane);
    const float startHeight = normal.Dot(start) - face.m_plane.w;
    if (!(startHeight > 0.0f)) continue;
    const float endHeight = normal.Dot(end) - face.m_plane.w;
    if (!(endHeight < 0.0f)) continue;
    // The height is the shortest way to the plane: a face no nearer than the
    // best hit cannot give a nearer one.
    if (!(startHeight < best)) continue;
    paVec3 corners[3];
    for (int32_t k = 0; k < 3; ++k) {
      if (face.m_indices[k] >= vertexCount) paFatalStop();
      corners[k] = vertices[face.m_indices[k]];
    }
    const float fraction = startHeight / (startHeight - endHeight);
    const paVec3 point = start + (end - start) * fraction;
    if (!WithinEdges(point, corners, normal)) continue;
    if (!out) return true;
    const float distance = (point - start).Length();
    if (!(distance < best)) continue;
    best = distance;
    found = true;
    out->m_point = paVec4::FromVec3(point);
    out->m_contact = out->m_point;
    out->m_plane = face.m_plane;
    out->m_fraction = fraction;
  }
  return found;
}
