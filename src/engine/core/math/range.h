#pragma once

// A one-dimensional range. Nothing keeps min below max: every operation takes
// the fields as they are. Plain value, 8 bytes; zero unless given.
struct CRange {
  float m_min = 0.0f;
  float m_max = 0.0f;

  // The middle, and the width (never negative).
  constexpr float Average() const { return (m_max + m_min) * 0.5f; }
  float Diff() const;

  // Both ends added, subtracted or scaled.
  constexpr CRange operator+(const CRange& b) const { return {m_min + b.m_min, m_max + b.m_max}; }
  constexpr CRange operator-(const CRange& b) const { return {m_min - b.m_min, m_max - b.m_max}; }
  constexpr CRange operator*(float s) const { return {m_min * s, m_max * s}; }

  // Both ends included.
  constexpr bool Contains(float x) const { return m_min <= x && x <= m_max; }
  // Where x lies from min (0) to max (1), not clamped; and the same for x
  // clamped into the range first.
  constexpr float GetInterval(float x) const { return (x - m_min) / (m_max - m_min); }
  float GetIntervalClamped(float x) const;
  // x within the range; a range whose min lies above its max answers min
  // below min and max from there on.
  float Clamp(float x) const;

  // Each end from a (t = 0) to b (t = 1).
  static constexpr CRange Blend(float t, const CRange& a, const CRange& b) {
    return {a.m_min + (b.m_min - a.m_min) * t, a.m_max + (b.m_max - a.m_max) * t};
  }
};

static_assert(sizeof(CRange) == 8 && alignof(CRange) == 4);
