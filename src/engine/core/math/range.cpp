#include "engine/core/math/range.h"

#include <algorithm>
#include <cmath>

float CRange::Diff() const { return std::fabs(m_max - m_min); }

float CRange::GetIntervalClamped(float x) const { return GetInterval(Clamp(x)); }

float CRange::Clamp(float x) const { return m_min <= x ? std::min(m_max, x) : m_min; }
