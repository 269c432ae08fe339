#include "engine/core/math/random.h"

#include "engine/core/fatal_error.h"

float paRandom::NextFloatRange(int32_t& state, float lo, float hi) {
  const float u = NextFloat(state);
  return lo + (hi - lo) * u;
}

int32_t paRandom::NextIntBelow(int32_t& state, int32_t n) {
  const int32_t draw = Next(state);
  return n > 0 ? draw % n : 0;
}

paTime& paRandom::NextTimeRange(int32_t& state, paTime& out, paTime lo, paTime hi) {
  const double u = NextFloat(state);
  const double seconds = u * static_cast<double>((hi - lo).GetMicroseconds()) * 1e-6;
  out = lo + paTime::FromSecondsDouble(seconds);
  return out;
}

int32_t paRandom::SeedFromFloat(float x) {
  const float product = x * 8388608.0f;
  // The negated test also sends NaN to the out-of-range value.
  if (!(product >= -2147483648.0f && product < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(product);
}

float paRandom::SumWeights(const float* weights, int32_t count) {
  if (count < 0) paFatalStop();
  const int32_t blocked = count & ~7;
  float total = 0.0f;
  if (blocked > 0) {
    float low[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float high[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < blocked; i += 8) {
      for (int32_t lane = 0; lane < 4; ++lane) {
        low[lane] += weights[i + lane];
        high[lane] += weights[i + 4 + lane];
      }
    }
    float lanes[4];
    for (int32_t lane = 0; lane < 4; ++lane) lanes[lane] = low[lane] + high[lane];
    total = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
  }
  for (int32_t i = blocked; i < count; ++i) total += weights[i];
  return total;
}

int32_t paRandom::NextWeightedIndex(int32_t& state, const float* weights, int32_t count) {
  const float total = SumWeights(weights, count);
  const float target = NextFloat(state) * total;
  float running = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    running += weights[i];
    if (running >= target) return i;
  }
  return count - 1;
}
