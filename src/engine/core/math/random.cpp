#include "engine/core/math/random.h"

#include "engine/core/fatal_error.h"

float paRandom::NextFloatRange(int32_t& state, float lo, float hi) {
  const float u = NextFloat(state);
  return lo + (hi - lo) * u;
}

namespace {

// Sums and differences of the range forms wrap as 32-bit integers do on the
// machine, without the undefined overflow of signed arithmetic.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrappingCount(int32_t lo, int32_t hi) {
  return static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);
}

}  // namespace

int32_t paRandom::NextOneTo(int32_t& state, int32_t n) {
  const int32_t draw = Next(state);
  return n > 0 ? 1 + draw % n : 1;
}

int32_t paRandom::NextBetween(int32_t& state, int32_t lo, int32_t hi) {
  const int32_t n = WrappingCount(lo, hi);
  const int32_t draw = Next(state);
  return n > 0 ? WrappingAdd(lo, draw % n) : lo;
}

int32_t paRandom::NextIntegerRange(int32_t& state, int32_t lo, int32_t hi) {
  const int32_t n = WrappingCount(lo, hi);
  const int32_t draw = Next(state);
  // The draw is never negative, so the remainder by any non-zero n (INT32_MIN
  // and -1 included) is defined and lies from 0 to |n| - 1.
  return n != 0 ? WrappingAdd(lo, draw % n) : lo;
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
