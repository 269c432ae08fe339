#pragma once

#include <cstdint>

#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

// A triangle of a soup of faces: its plane (unit normal in x, y, z and the
// plane's distance in w, so a point p is in front when n·p − w > 0) and the
// numbers of its three vertices.
struct alignas(16) paPolySoupFace {
  paVec4 m_plane;
  uint16_t m_indices[3] = {};
};

// Where a segment entered a face.
struct alignas(16) paPolySoupHit {
  paVec4 m_point;
  paVec4 m_contact;  // the same point again, as contact records carry it
  paVec4 m_plane;    // the plane of the face that was hit
  float m_fraction = 0.0f;  // along the segment, 0 at its start
};

struct paPolySoup {
  // The nearest crossing of the segment start→end from the front of a face to
  // its back (start in front, end strictly behind, the crossing within the
  // triangle of either winding). With a null `out` the first crossing found
  // answers at once. A face naming a vertex beyond `vertexCount` stops the
  // program.
  static bool IntersectSegment(const paVec3& start, const paVec3& end, const paPolySoupFace* const* faces,
                               int32_t faceCount, const paVec3* vertices, int32_t vertexCount, paPolySoupHit* out);
};
