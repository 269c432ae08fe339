#pragma once

#include "engine/core/math/curves/hermite_path.h"
#include "engine/core/math/vec2.h"
#include "engine/core/runtime/time.h"

// Where a mover is and which way it faces.
struct paPositionAndFacing {
  paVec2 m_position;
  paVec2 m_facing;
};

// A ground-plane move from one timed position and velocity to another. The
// owner fills the start and end fields (and m_turnLongWay) and calls Solve,
// which lays a Hermite path between the positions and finds an accelerate,
// cruise, decelerate speed profile covering its length in the given time;
// Evaluate then places the mover at any time of the move.
//
// Distances are accumulated as times (microsecond units) so that the profile
// and the placement round the same way.
struct CMagicSpline {
  paTime m_startTime;
  paVec2 m_startPosition;
  paVec2 m_startFacing;  // unit; also the start tangent of a near-zero move
  paVec2 m_startVelocity;
  paTime m_endTime = paTime::Null();  // null: no move set
  paVec2 m_endPosition;
  paVec2 m_endFacing;
  paVec2 m_endVelocity;
  paHermitePath2D m_path;
  float m_acceleration1 = 0.0f;  // phase 1, units per second squared
  paTime m_time1;                // phase 1 duration; phase 3 lasts as long
  float m_cruiseSpeed = 0.0f;    // phase 2
  paTime m_cruiseTime;           // phase 2 duration
  float m_acceleration2 = 0.0f;  // phase 3
  bool m_turnLongWay = false;    // the facing turns the long way round

  // Builds the path and solves the profile; returns m_acceleration2. A move
  // of 0.001 units or less, or of 5 ms or less, gets no profile: the mover
  // keeps its start speed.
  float Solve();

  // The place at `time`, and its velocity when asked. False with no move set
  // or after the end time; exactly the end fields at the end time.
  bool Evaluate(paTime time, paPositionAndFacing& out, paVec2* velocity = nullptr) const;

 private:
  void PickTangents(paVec2& startTangent, paVec2& endTangent) const;
  // The distance covered after `elapsed` and the speed then.
  float DistanceAt(paTime elapsed, float& speed) const;
  paVec2& PositionAtDistance(paVec2& out, float distance) const;
  paVec2& VelocityAt(paVec2& out, paTime time, const paVec2& position, float speed, float fraction) const;
};
