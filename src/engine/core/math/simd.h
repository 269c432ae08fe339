#pragma once

#include <emmintrin.h>

#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"

// SSE2 helpers for code that works on whole four-lane values. Lane-wise IEEE
// operations give the same bits as the scalar ones, so SIMD and scalar paths
// agree exactly.

// Loads and stores of the vector types (all 16-byte aligned). The quaternion
// sits above these helpers and loads its own lanes.
inline __m128 paLoadLanes(const paVec4& v) { return _mm_load_ps(&v.x); }
inline __m128 paLoadLanes(const paVec3& v) { return _mm_load_ps(&v.x); }
inline void paStoreLanes(paVec4& out, __m128 v) { _mm_store_ps(&out.x, v); }
inline void paStoreLanes(paVec3& out, __m128 v) { _mm_store_ps(&out.x, v); }

inline __m128 paLaneSplat(float v) { return _mm_set1_ps(v); }
inline __m128 paLaneSignBits() { return _mm_set1_ps(-0.0f); }

// mask ? a : b, lane by lane.
inline __m128 paLaneSelect(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128 paLaneAbs(__m128 v) { return _mm_andnot_ps(paLaneSignBits(), v); }

// The magnitude of `magnitude` with the sign bit of `sign`.
inline __m128 paLaneCopySign(__m128 magnitude, __m128 sign) {
  return _mm_or_ps(paLaneAbs(magnitude), _mm_and_ps(sign, paLaneSignBits()));
}

// a·b + c, rounded after the product and after the sum (never fused).
inline __m128 paLaneMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }

// Lane kLane of v in all four lanes.
template <int kLane>
inline __m128 paLaneBroadcast(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
}
