#include "engine/core/math/curves/minimum_jerk.h"

#include <algorithm>
#include <cmath>

float paMinimumJerkDecay(float offset, float velocity, float duration, float time) {
  if (offset == 0.0f) return 0.0f;
  // Work on a positive offset; the sign is put back at the end.
  const float sign = offset >= 0.0f ? 1.0f : -1.0f;
  const float x = std::fabs(offset);
  float v = sign * velocity;
  float period = duration;
  if (v >= 0.0f) {
    v = 0.0f;
  } else {
    period = std::min(period, 5.0f * x / -v);
  }
  if (time >= period) return 0.0f;

  const float t = time;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float t4 = t3 * t;
  const float t5 = t4 * t;
  const float p2 = period * period;
  const float p3 = p2 * period;
  const float p4 = p3 * period;
  const float p5 = p4 * period;
  const float a = std::max(0.0f, (-8.0f * v * period - 20.0f * x) / p2);
  const float vp = v * period;
  const float ap2 = a * p2;
  const float c3 = (20.0f * x + 12.0f * vp + 3.0f * ap2) / (2.0f * p3);
  const float c4 = (30.0f * x + 16.0f * vp + 3.0f * ap2) / (2.0f * p4);
  const float c5 = (12.0f * x + 6.0f * vp + ap2) / (2.0f * p5);
  return sign * (x + v * t + (a / 2.0f) * t2 - c3 * t3 + c4 * t4 - c5 * t5);
}
