#include "engine/core/math/normal_random2.h"

#include "engine/core/math/random.h"

paVec2& paNormalRandom2::Next(paVec2& out, const CNormalRandom2& distributions, int32_t& state) {
  const int32_t widthAngle = paRandom::Next(state);
  const int32_t widthRadius = paRandom::Next(state);
  const int32_t depthAngle = paRandom::Next(state);
  const int32_t depthRadius = paRandom::Next(state);
  const CNormalRandom& depth = distributions.m_depth;
  const CNormalRandom& width = distributions.m_width;
  out.x = paNormalRandom::StandardFromDraws(depthAngle, depthRadius) * depth.m_sigma + depth.m_mean;
  out.y = paNormalRandom::StandardFromDraws(widthAngle, widthRadius) * width.m_sigma + width.m_mean;
  return out;
}

float paNormalRandom2::Pdf(const CNormalRandom2& distributions, const paVec2& p) {
  return paNormalRandom::Pdf(distributions.m_depth, p.x) * paNormalRandom::Pdf(distributions.m_width, p.y);
}
