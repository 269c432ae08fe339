#pragma once

// A two-dimensional range: an x range and a y range, laid out as the two
// minima, then the two maxima. Plain value, 16 bytes; zero unless given.
struct C2DRange {
  float m_minX = 0.0f;
  float m_minY = 0.0f;
  float m_maxX = 0.0f;
  float m_maxY = 0.0f;

  // From the x range, then the y range.
  static constexpr C2DRange FromRanges(float minX, float maxX, float minY, float maxY) {
    return {minX, minY, maxX, maxY};
  }

  // Every edge included.
  constexpr bool Contains(float x, float y) const { return m_minX <= x && x <= m_maxX && m_minY <= y && y <= m_maxY; }
  // The points at fractions tx of the x range and ty of the y range,
  // averaged (Lerp) or multiplied (Munge).
  constexpr float Lerp(float tx, float ty) const { return (YAt(ty) + XAt(tx)) * 0.5f; }
  constexpr float Munge(float tx, float ty) const { return YAt(ty) * XAt(tx); }

 private:
  constexpr float XAt(float t) const { return m_minX + (m_maxX - m_minX) * t; }
  constexpr float YAt(float t) const { return m_minY + (m_maxY - m_minY) * t; }
};

static_assert(sizeof(C2DRange) == 16 && alignof(C2DRange) == 4);
