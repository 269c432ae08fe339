#pragma once

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/containers/vector.h"

// One cubic Bezier segment: anchors a1 and a2, control points c1 (next to a1)
// and c2 (next to a2). Its approximate length is measured once, at
// construction, because curves walk segments by length on every evaluation.
class CBezierSegment {
 public:
  // The most steps a caller outside the engine (a script) may ask a walk
  // for: the walk costs one evaluation per step, so a step count is bounded
  // like any other count taken from outside.
  static constexpr float kMaxWalkSteps = 1048576.0f;

  CBezierSegment() = default;
  CBezierSegment(const paVec3& a1, const paVec3& c1, const paVec3& c2, const paVec3& a2);

  // A segment in the ground plane: each (x, y) stands for the point (x, 0, y).
  static CBezierSegment FromGroundPoints(const paVec2& a1, const paVec2& c1, const paVec2& c2, const paVec2& a2);

  // B(t) = (1 - t)^3 a1 + 3 (1 - t)^2 t c1 + 3 (1 - t) t^2 c2 + t^3 a2.
  paVec3& Interpolate(paVec3& out, float t) const;

  // Appends to `out` every parameter at which x rises through `x`, found by
  // walking the segment in `steps` equal steps (a fraction counts down to the
  // last whole step) and estimating linearly inside the step. Falling stretches
  // are passed over. 1 is appended as well when x is at or past the last
  // sample, or when nothing else was found. `out` must take them all (a
  // growing vector): one that cannot stops the program.
  void GetTForX(float x, float steps, paVector<float>& out) const;

  // The first parameter GetTForX would append; 1 when there is none.
  float GetTForXOneResult(float x, float steps) const;

  const paVec3& GetA1() const { return m_a1; }
  const paVec3& GetA2() const { return m_a2; }
  const paVec3& GetC1() const { return m_c1; }
  const paVec3& GetC2() const { return m_c2; }
  float GetArcLength() const { return m_arcLength; }

 private:
  // B with t^2 and t^3 supplied, so the length walk can use exact squares.
  paVec3& Evaluate(paVec3& out, float t, float t2, float t3) const;
  void MeasureArcLength();
  // Walks the steps; calls found(t) for each rising crossing until it
  // answers false. Returns the last sample's x.
  template <typename Found>
  float WalkCrossings(float x, float steps, Found&& found) const;

  paVec3 m_a1;
  paVec3 m_a2;
  paVec3 m_c1;
  paVec3 m_c2;
  float m_arcLength = 0.0f;
};
