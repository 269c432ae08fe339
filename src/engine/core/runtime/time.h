#pragma once

#include <compare>
#include <cstdint>

#include "engine/core/text/string.h"

// Engine time: a signed 64-bit count of microseconds, for durations, match
// times, timestamps and limits alike. Floating-point seconds appear only at
// the edges and always come in through SecondsToMicroseconds, so that the
// same seconds give the same microseconds everywhere.
class paTime {
 public:
  static constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

  constexpr paTime() = default;
  constexpr explicit paTime(int64_t microseconds) : m_microseconds(microseconds) {}

  static constexpr paTime Zero() { return paTime(0); }
  // No time set.
  static constexpr paTime Null() { return paTime(-1); }
  static constexpr paTime Maximum() { return paTime(INT64_MAX); }
  static constexpr paTime LargeNegative() { return paTime(static_cast<int64_t>(0xC000000000000000ull)); }

  // The one rounding rule: modf splits the seconds into a fraction and a
  // whole part (both with the sign of the value); each is rounded to nearest,
  // halves away from zero, as round(fraction * 1e6) + round(whole) * 1e6.
  static int64_t SecondsToMicroseconds(double seconds);

  static paTime FromSeconds(float seconds) { return paTime(SecondsToMicroseconds(seconds)); }
  static paTime FromSecondsDouble(double seconds) { return paTime(SecondsToMicroseconds(seconds)); }
  static constexpr paTime FromMicroseconds(int64_t microseconds) { return paTime(microseconds); }
  void SetSeconds(float seconds) { m_microseconds = SecondsToMicroseconds(seconds); }

  constexpr int64_t GetMicroseconds() const { return m_microseconds; }
  // value * 1e-6 in double precision.
  double ToSeconds() const { return static_cast<double>(m_microseconds) * 1e-6; }

  // Seconds = value * factor * 1e-6 (double), converted back.
  paTime MultiplyBy(float factor) const;
  // Seconds = value * 1e-6 / factor (double), converted back.
  paTime DivideBy(float factor) const;
  // start + us(t * rate) + us(t * t * (acceleration * 0.5)) with t the
  // duration in seconds, all in single precision and each term converted
  // on its own; never earlier than the start.
  static paTime AddAcceleratedDuration(paTime start, paTime duration, float rate, float acceleration);
  // from + us((to - from) * 1e-6 * factor), wrapping where the sum or the
  // difference leaves the range.
  static paTime Lerp(float factor, paTime from, paTime to);
  // base + us((a - b) * 1e-6 * factor), wrapping likewise; with a limit the
  // offset a - b is first held to 0 to limit (0 wins over a negative limit).
  static paTime CalculateOffset(paTime a, paTime b, paTime base, float factor);
  static paTime CalculateOffset(paTime a, paTime b, paTime base, float factor, paTime limit);

  // Comparisons with seconds convert the seconds first.
  bool IsAfterSeconds(float seconds) const { return m_microseconds > SecondsToMicroseconds(seconds); }
  bool IsBeforeSeconds(float seconds) const { return m_microseconds < SecondsToMicroseconds(seconds); }
  bool IsAtLeastSeconds(float seconds) const { return m_microseconds >= SecondsToMicroseconds(seconds); }
  bool IsAtMostSeconds(float seconds) const { return m_microseconds <= SecondsToMicroseconds(seconds); }

  // Limited to 0 to one second.
  constexpr paTime Clamp01() const {
    return paTime(m_microseconds < 0 ? 0 : (m_microseconds > kMicrosecondsPerSecond ? kMicrosecondsPerSecond : m_microseconds));
  }
  constexpr paTime Abs() const { return m_microseconds < 0 ? Negate() : *this; }
  constexpr paTime Negate() const { return paTime(static_cast<int64_t>(0ull - static_cast<uint64_t>(m_microseconds))); }
  static constexpr paTime Max(paTime a, paTime b) { return a.m_microseconds >= b.m_microseconds ? a : b; }
  static constexpr paTime Min(paTime a, paTime b) { return a.m_microseconds <= b.m_microseconds ? a : b; }
  // max(min(value, high), low): with low above high the answer is low.
  static constexpr paTime Clamp(paTime value, paTime low, paTime high) { return Max(Min(value, high), low); }
  // Sums and differences that wrap rather than overflow: MaxTime + 1 is some
  // time, never undefined behaviour (the scripts' arithmetic).
  static constexpr paTime WrappingAdd(paTime a, paTime b) {
    return paTime(static_cast<int64_t>(static_cast<uint64_t>(a.m_microseconds) + static_cast<uint64_t>(b.m_microseconds)));
  }
  static constexpr paTime WrappingSubtract(paTime a, paTime b) {
    return paTime(static_cast<int64_t>(static_cast<uint64_t>(a.m_microseconds) - static_cast<uint64_t>(b.m_microseconds)));
  }

  // Records the counter's frequency and its value now. The program entry
  // calls this first; until then times count from the counter's zero.
  static void InitialiseTimeBase();
  // Microseconds since the time base, in integer arithmetic.
  static paTime CurrentTime();
  // The current microsecond count cut to 32 bits (a seed).
  static void Now(uint32_t& field) { field = NowMicroseconds32(); }
  static uint32_t NowMicroseconds32() { return static_cast<uint32_t>(CurrentTime().m_microseconds); }

  // "seconds.micros" with six digits, "-" first for a negative time;
  // interned.
  paString ToText() const;

  friend constexpr paTime operator+(paTime a, paTime b) { return paTime(a.m_microseconds + b.m_microseconds); }
  friend constexpr paTime operator-(paTime a, paTime b) { return paTime(a.m_microseconds - b.m_microseconds); }
  friend constexpr paTime operator-(paTime a) { return a.Negate(); }
  paTime& operator+=(paTime other) {
    m_microseconds += other.m_microseconds;
    return *this;
  }
  paTime& operator-=(paTime other) {
    m_microseconds -= other.m_microseconds;
    return *this;
  }
  friend constexpr auto operator<=>(paTime a, paTime b) = default;

 private:
  int64_t m_microseconds = 0;
};

static_assert(sizeof(paTime) == 8, "a time is one 64-bit count");

inline paTime paTimeMultiply(paTime time, float factor) { return time.MultiplyBy(factor); }

// Seconds since the time base as a double, the fraction counted in whole
// steps of 2^-24 s.
double paGetTimeSeconds();
