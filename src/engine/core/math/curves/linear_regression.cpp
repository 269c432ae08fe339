#include "engine/core/math/curves/linear_regression.h"

#include <cmath>

#include "engine/core/math/math_constants.h"

void CLinearRegression::AddPoint(const paVec2& p) {
  ++m_count;
  m_sumX += p.x;
  m_sumY += p.y;
  m_sumXX += p.x * p.x;
  m_sumYY += p.y * p.y;
  m_sumXY += p.x * p.y;
}

void CLinearRegression::ClearResults() {
  m_offset = 0.0f;
  m_multiplier = 0.0f;
  m_rSquared = 0.0f;
  m_r = 0.0f;
  m_standardError = 0.0f;
  m_valid = false;
}

bool CLinearRegression::Calculate() {
  if (m_valid) {
    ClearResults();
    return false;
  }
  const float n = static_cast<float>(m_count);
  const float denominator = n * m_sumXX - m_sumX * m_sumX;
  if (m_count <= 2 || !(std::fabs(denominator) > kMathEpsilon)) {
    ClearResults();
    return false;
  }
  m_valid = true;
  m_multiplier = (n * m_sumXY - m_sumY * m_sumX) / denominator;
  m_offset = (m_sumY - m_multiplier * m_sumX) / n;
  const float explained = m_multiplier * (m_sumXY - m_sumY * m_sumX / n);
  const float total = m_sumYY - m_sumY * m_sumY / n;
  m_rSquared = explained / total;
  // Both radicands are zero for points on a line; rounding can take them just
  // below zero, which must read as a perfect fit rather than NaN.
  m_r = std::sqrt(std::fmax(explained / total, 0.0f));
  m_standardError = std::sqrt(std::fmax((total - explained) / (n - 2.0f), 0.0f));
  return true;
}
