#include "engine/core/math/quat.h"
#include "engine/core/math/simd.h"
#include "engine/core/math/vec_kernels.h"

paQuat& paQuatSlerp(paQuat& out, float t, const paQuat& a, const paQuat& b, float threshold) {
  const float dot = a.Dot(b);
  const float f = __builtin_fabsf(dot);
  // The shorter arc: a negative cosine (−0 included) flips a.
  const __m128 flip = _mm_and_ps(paLaneSplat(dot), paLaneSignBits());
  const __m128 from = _mm_xor_ps(paLoadLanes(a), flip);
  const __m128 to = paLoadLanes(b);

  __m128 weightA;
  __m128 weightB;
  if (f < threshold) {
    // sin θ, sin((1 − t)·θ) and sin(t·θ) in one call; both weights in one
    // division by sin θ.
    const float theta = paPolynomialArcCosine(f);
    __m128 sines;
    __m128 cosines;
    paVecSinCos(sines, cosines, _mm_setr_ps(theta, (1.0f - t) * theta, t * theta, 0.0f));
    const __m128 weights = _mm_div_ps(sines, paLaneBroadcast<0>(sines));
    weightA = paLaneBroadcast<1>(weights);
    weightB = paLaneBroadcast<2>(weights);
  } else {
    weightA = paLaneSplat(1.0f - t);
    weightB = paLaneSplat(t);
  }
  paStoreLanes(out, _mm_add_ps(_mm_mul_ps(weightA, from), _mm_mul_ps(weightB, to)));
  return out;
}
