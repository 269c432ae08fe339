#include "engine/core/runtime/time.h"

#include <cinttypes>
#include <cmath>

#include "engine/core/text/fixed_string.h"
#include "platform/windows/performance_counter.h"

namespace {

// Set once by the program entry, before other threads start. The frequency
// starts as the platform's, so a reading taken before the entry never
// divides by zero.
struct TimeBase {
  int64_t frequency = platform::kPerformanceFrequency;
  int64_t counterAtEntry = 0;
};
constinit TimeBase g_timeBase;

int64_t ElapsedTicks() { return platform::QueryPerformanceCounter() - g_timeBase.counterAtEntry; }

// Wrapping arithmetic: a value far out of range gives some value, never
// undefined behaviour.
int64_t WrappingMultiplyAdd(int64_t a, int64_t factor, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(factor) + static_cast<uint64_t>(b));
}

}  // namespace

int64_t paTime::SecondsToMicroseconds(double seconds) {
  double whole = 0.0;
  const double fraction = std::modf(seconds, &whole);
  return WrappingMultiplyAdd(std::llround(whole), kMicrosecondsPerSecond, std::llround(fraction * 1000000.0));
}

paTime paTime::MultiplyBy(float factor) const {
  return FromSecondsDouble(static_cast<double>(m_microseconds) * static_cast<double>(factor) * 1e-6);
}

paTime paTime::DivideBy(float factor) const {
  return FromSecondsDouble(static_cast<double>(m_microseconds) * 1e-6 / static_cast<double>(factor));
}

paTime paTime::AddAcceleratedDuration(paTime start, paTime duration, float rate, float acceleration) {
  const float t = static_cast<float>(duration.ToSeconds());
  const float travelled = t * rate;
  const float accelerated = t * t * (acceleration * 0.5f);
  const paTime result = start + FromSeconds(travelled) + FromSeconds(accelerated);
  return result < start ? start : result;
}

paTime paTime::Lerp(float factor, paTime from, paTime to) {
  return WrappingAdd(from, FromSecondsDouble(WrappingSubtract(to, from).ToSeconds() * static_cast<double>(factor)));
}

paTime paTime::CalculateOffset(paTime a, paTime b, paTime base, float factor) {
  return WrappingAdd(base, FromSecondsDouble(WrappingSubtract(a, b).ToSeconds() * static_cast<double>(factor)));
}

paTime paTime::CalculateOffset(paTime a, paTime b, paTime base, float factor, paTime limit) {
  const paTime offset = Max(Min(WrappingSubtract(a, b), limit), Zero());
  return WrappingAdd(base, FromSecondsDouble(offset.ToSeconds() * static_cast<double>(factor)));
}

void paTime::InitialiseTimeBase() {
  g_timeBase.frequency = platform::QueryPerformanceFrequency();
  g_timeBase.counterAtEntry = platform::QueryPerformanceCounter();
}

paTime paTime::CurrentTime() {
  const int64_t elapsed = ElapsedTicks();
  const int64_t frequency = g_timeBase.frequency;
  return paTime((elapsed / frequency) * kMicrosecondsPerSecond +
                ((elapsed % frequency) * kMicrosecondsPerSecond) / frequency);
}

double paGetTimeSeconds() {
  constexpr int64_t kFractionSteps = int64_t{1} << 24;
  const int64_t elapsed = ElapsedTicks();
  const int64_t frequency = g_timeBase.frequency;
  const int64_t steps = ((elapsed % frequency) * kFractionSteps) / frequency;
  return static_cast<double>(elapsed / frequency) + static_cast<double>(steps) * (1.0 / static_cast<double>(kFractionSteps));
}

paString paTime::ToText() const {
  const int64_t whole = m_microseconds / kMicrosecondsPerSecond;
  const int64_t rest = m_microseconds - whole * kMicrosecondsPerSecond;
  paFixedString text;
  if (rest < 0) {
    text.Format("%s%" PRId64 ".%06" PRId64, "-", -whole, -rest);
  } else {
    text.Format("%s%" PRId64 ".%06" PRId64, "", whole, rest);
  }
  return text.ToString();
}
