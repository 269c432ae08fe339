#include "engine/core/math/vec_kernels.h"

void paVecSinCos(paVec4& outSin, paVec4& outCos, const paVec4& angles) {
  __m128 s;
  __m128 c;
  paVecSinCos(s, c, paLoadLanes(angles));
  paStoreLanes(outSin, s);
  paStoreLanes(outCos, c);
}

paVec4& paVecAtan(paVec4& out, const paVec4& values) {
  paStoreLanes(out, paVecAtan(paLoadLanes(values)));
  return out;
}

paVec4& paVecAtan2(paVec4& out, const paVec4& y, const paVec4& x) {
  paStoreLanes(out, paVecAtan2(paLoadLanes(y), paLoadLanes(x)));
  return out;
}
