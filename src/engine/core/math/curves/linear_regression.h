#pragma once

#include <cstdint>

#include "engine/core/math/vec2.h"

// A least-squares line fitted to points added one by one. Only running sums
// are kept, so a regression is a small plain value that engine code keeps on
// the stack. A new regression is all zeros.
class CLinearRegression {
 public:
  void AddPoint(const paVec2& p);

  // Fits the line when at least three points have distinct enough x values.
  // A call while a fit is held clears it instead and answers false (callers
  // toggle the fit this way); the next call fits again. False, with the
  // results cleared, when there is no fit.
  bool Calculate();

  float EstimateY(float x) const { return x * m_multiplier + m_offset; }

  int32_t GetCount() const { return m_count; }
  float GetOffset() const { return m_offset; }
  float GetMultiplier() const { return m_multiplier; }
  float GetRSquared() const { return m_rSquared; }
  float GetR() const { return m_r; }
  float GetStandardError() const { return m_standardError; }
  bool IsValid() const { return m_valid; }

 private:
  void ClearResults();

  int32_t m_count = 0;
  float m_sumX = 0.0f;
  float m_sumY = 0.0f;
  float m_sumXX = 0.0f;
  float m_sumYY = 0.0f;
  float m_sumXY = 0.0f;
  float m_offset = 0.0f;
  float m_multiplier = 0.0f;
  float m_rSquared = 0.0f;
  float m_r = 0.0f;
  float m_standardError = 0.0f;
  bool m_valid = false;
};
