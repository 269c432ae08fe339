#include "engine/core/math/curves/magic_spline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinPathLength = 0.001f;
constexpr paTime kMinDuration = paTime(5000);
constexpr paTime kCruiseTimeMargin = paTime(1000);
constexpr float kLowestCruiseSpeed = -20.0f;
constexpr float kHighestCruiseSpeed = 500.0f;
constexpr int kBisectionSteps = 16;
constexpr float kDistanceTolerance = 0.001f;
constexpr float kLowestAcceptedCruiseSpeed = -0.001f;
constexpr float kMinEvaluatedLength = 1e-4f;
constexpr float kOneSeventh = 0.14285715f;
constexpr paTime kVelocityProbe = paTime(8333);  // 1/120 s either side
constexpr float kMinVelocitySpeed = 0.01f;
constexpr float kMinDirectionLength = 1e-4f;

// A value in units per second rounded to microsecond precision, as the
// profile's accelerations are kept.
float RoundToMicroseconds(float value) { return static_cast<float>(paTime::FromSeconds(value).ToSeconds()); }

// The square of a time in seconds, as a time rounded to microseconds.
paTime Squared(paTime t) { return t.MultiplyBy(static_cast<float>(t.ToSeconds())); }

// speed * t + acceleration / 2 * t^2, each term rounded to microseconds.
paTime AcceleratedDistance(paTime t, float speed, float acceleration) {
  return t.MultiplyBy(speed) + Squared(t).MultiplyBy(0.5f * acceleration);
}

struct paSpeedProfile {
  float m_acceleration1 = 0.0f;
  float m_cruiseSpeed = 0.0f;
  float m_acceleration2 = 0.0f;
};

// Bisects the cruise speed whose three phases cover `length` (within the
// tolerance) starting at speed0 and ending at speed1.
paSpeedProfile BisectCruiseSpeed(float length, float speed0, float speed1, paTime time1, paTime cruiseTime) {
  const float t1 = static_cast<float>(time1.ToSeconds());
  const double tooFar = length + kDistanceTolerance;
  const double closeEnough = length - kDistanceTolerance;
  float low = kLowestCruiseSpeed;
  float high = kHighestCruiseSpeed;
  paSpeedProfile profile;
  for (int i = 0; i < kBisectionSteps; ++i) {
    const float cruise = (low + high) * 0.5f;
    profile.m_cruiseSpeed = cruise;
    profile.m_acceleration1 = RoundToMicroseconds((cruise - speed0) / t1);
    profile.m_acceleration2 = RoundToMicroseconds((speed1 - cruise) / t1);
    const paTime covered = AcceleratedDistance(time1, speed0, profile.m_acceleration1) + cruiseTime.MultiplyBy(cruise) +
                           AcceleratedDistance(time1, cruise, profile.m_acceleration2);
    const double distance = covered.ToSeconds();
    if (distance > tooFar) {
      high = cruise;
    } else if (distance >= closeEnough) {
      break;
    } else {
      low = cruise;
    }
  }
  return profile;
}

}  // namespace

void CMagicSpline::PickTangents(paVec2& startTangent, paVec2& endTangent) const {
  const float speed0 = m_startVelocity.Length();
  const float speed1 = m_endVelocity.Length();
  const paVec2 chord = m_endPosition - m_startPosition;
  // The chord's direction counts only from a squared length of 7.5e-5 on,
  // the threshold of NormaliseOr.
  paVec2 chordOrStart;
  paVec2 chordOrEnd;
  paVec2::NormaliseOr(chordOrStart, chord, m_startFacing);
  paVec2::NormaliseOr(chordOrEnd, chord, m_endFacing);
  // A mover already running keeps its heading; one starting from (near) rest
  // sets off along the chord.
  if (speed0 >= 1.0f) {
    startTangent = m_startVelocity / speed0;
    endTangent = speed1 < 0.1f ? chordOrEnd : m_endVelocity / speed1;
  } else {
    startTangent = chordOrStart;
    endTangent = speed1 < 1.0f ? chordOrEnd : m_endVelocity / speed1;
  }
}

float CMagicSpline::Solve() {
  paVec2 startTangent;
  paVec2 endTangent;
  PickTangents(startTangent, endTangent);
  m_path.Build(m_startPosition, startTangent, m_endPosition, endTangent);
  const float length = m_path.m_length;
  const paTime total = m_endTime - m_startTime;

  if (!(length > kMinPathLength) || total <= kMinDuration) {
    m_acceleration1 = 0.0f;
    m_time1 = total.DivideBy(2.0f);
    m_cruiseSpeed = 0.0f;
    m_cruiseTime = paTime::Zero();
    m_acceleration2 = 0.0f;
    return 0.0f;
  }

  const float speed0 = m_startVelocity.Length();
  const float speed1 = m_endVelocity.Length();
  const paTime cruiseStep = paTime::FromSecondsDouble(static_cast<double>(total.GetMicroseconds()) * 1e-7);
  paTime cruiseTime = paTime::Zero();
  paTime time1;
  paSpeedProfile profile;
  // A cruise speed below zero means the phases overshoot the path: lengthen
  // the cruise, a tenth of the move at a time, until none is needed.
  for (;;) {
    time1 = total.DivideBy(2.0f) - cruiseTime.DivideBy(2.0f);
    profile = BisectCruiseSpeed(length, speed0, speed1, time1, cruiseTime);
    if (profile.m_cruiseSpeed >= kLowestAcceptedCruiseSpeed) break;
    const paTime grown = cruiseTime + cruiseStep;
    if (grown >= total - kCruiseTimeMargin) break;
    cruiseTime = grown;
  }
  m_acceleration1 = profile.m_acceleration1;
  m_time1 = time1;
  m_cruiseSpeed = profile.m_cruiseSpeed;
  m_cruiseTime = cruiseTime;
  m_acceleration2 = profile.m_acceleration2;
  return m_acceleration2;
}

float CMagicSpline::DistanceAt(paTime elapsed, float& speed) const {
  const float speed0 = m_startVelocity.Length();
  if (elapsed <= m_time1) {
    speed = speed0 + m_acceleration1 * static_cast<float>(elapsed.ToSeconds());
    return static_cast<float>(AcceleratedDistance(elapsed, speed0, m_acceleration1).ToSeconds());
  }
  const paTime phase1 = AcceleratedDistance(m_time1, speed0, m_acceleration1);
  if (elapsed <= m_time1 + m_cruiseTime) {
    speed = m_cruiseSpeed;
    return static_cast<float>((phase1 + (elapsed - m_time1).MultiplyBy(m_cruiseSpeed)).ToSeconds());
  }
  const paTime elapsed3 = elapsed - m_time1 - m_cruiseTime;
  speed = m_cruiseSpeed + m_acceleration2 * static_cast<float>(elapsed3.ToSeconds());
  const paTime covered =
      phase1 + m_cruiseTime.MultiplyBy(m_cruiseSpeed) + AcceleratedDistance(elapsed3, m_cruiseSpeed, m_acceleration2);
  return static_cast<float>(covered.ToSeconds());
}

paVec2& CMagicSpline::PositionAtDistance(paVec2& out, float distance) const {
  const float* cumulative = m_path.m_cumulative;
  const float s = std::clamp(distance, 0.0f, m_path.m_length);
  if (m_path.m_length < kMinEvaluatedLength || s >= cumulative[paHermitePath2D::kSampleCount - 1]) {
    out = m_path.GetEndPoint();
    return out;
  }
  int k = 1;
  while (k < paHermitePath2D::kSampleCount && !(s < cumulative[k - 1])) ++k;
  const float before = k == 1 ? 0.0f : cumulative[k - 2];
  const float t = ((s - before) / (cumulative[k - 1] - before) + static_cast<float>(k - 1)) * kOneSeventh;
  return m_path.Evaluate(out, t);
}

paVec2& CMagicSpline::VelocityAt(paVec2& out, paTime time, const paVec2& position, float speed, float fraction) const {
  if (std::fabs(speed) <= kMinVelocitySpeed) {
    out = {};
    return out;
  }
  // The direction of travel from the places 1/120 s either side (those within
  // the move) and the place now.
  paVec2 places[3];
  int count = 0;
  paPositionAndFacing probe;
  if (Evaluate(time - kVelocityProbe, probe)) places[count++] = probe.m_position;
  places[count++] = position;
  if (Evaluate(time + kVelocityProbe, probe)) places[count++] = probe.m_position;
  if (count >= 2) {
    const paVec2 travel = places[count - 1] - places[0];
    const float length = travel.Length();
    if (length > kMinDirectionLength) {
      out = travel / length * speed;
      return out;
    }
  }
  const paVec2 chord = m_endPosition - m_startPosition;
  const float chordLength = chord.Length();
  if (chordLength > kMinDirectionLength) {
    out = chord / chordLength * speed;
    return out;
  }
  out = m_startVelocity * (1.0f - fraction) + m_endVelocity * fraction;
  return out;
}

bool CMagicSpline::Evaluate(paTime time, paPositionAndFacing& out, paVec2* velocity) const {
  if (m_endTime == paTime::Null() || time > m_endTime) return false;
  if (time == m_endTime) {
    out.m_position = m_endPosition;
    out.m_facing = m_endFacing;
    if (velocity) *velocity = m_endVelocity;
    return true;
  }
  const paTime total = m_endTime - m_startTime;
  const paTime elapsed = time - m_startTime;
  // The fraction of the move, kept to microsecond precision like a time. A
  // move of no duration has no fraction to divide out: a time before its end
  // is also before its start.
  const double ratio = total > paTime::Zero() ? static_cast<double>(elapsed.GetMicroseconds()) /
                                                    static_cast<double>(total.GetMicroseconds())
                                              : 0.0;
  const float fraction = static_cast<float>(paTime::FromSecondsDouble(std::clamp(ratio, 0.0, 1.0)).ToSeconds());

  float speed = 0.0f;
  PositionAtDistance(out.m_position, DistanceAt(elapsed, speed));
  paVec2::RotateTowards(out.m_facing, m_turnLongWay ? -fraction : fraction, m_startFacing, m_endFacing);
  if (velocity) VelocityAt(*velocity, time, out.m_position, speed, fraction);
  return true;
}
