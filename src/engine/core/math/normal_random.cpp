#include "engine/core/math/normal_random.h"

#include <cmath>

#include "engine/core/math/random.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kMinOneMinusU = 1.1920929e-7f;
constexpr float kInverseSqrtTwoPi = 0.39894232f;

}  // namespace

float paNormalRandom::StandardFromDraws(int32_t angleDraw, int32_t radiusDraw) {
  const float oneMinusU = std::fmax(1.0f - paRandom::ToUnitFloat(radiusDraw), kMinOneMinusU);
  const float radius = std::sqrt(std::fmax(-2.0f * std::log(oneMinusU), 0.0f));
  return radius * std::cos(paRandom::ToUnitFloat(angleDraw) * kTwoPi);
}

float paNormalRandom::Next(const CNormalRandom& distribution, int32_t& state) {
  const int32_t angleDraw = paRandom::Next(state);
  const int32_t radiusDraw = paRandom::Next(state);
  return StandardFromDraws(angleDraw, radiusDraw) * distribution.m_sigma + distribution.m_mean;
}

float paNormalRandom::Pdf(const CNormalRandom& distribution, float x) {
  const float sigma = distribution.m_sigma;
  const float offset = x - distribution.m_mean;
  return std::exp(-0.5f / (sigma * sigma) * (offset * offset)) * (kInverseSqrtTwoPi / sigma);
}
