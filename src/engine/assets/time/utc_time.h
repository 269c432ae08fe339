#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"

// A real-world instant: signed seconds since 1970-01-01 00:00:00 UTC. It
// stamps saves and online records; Lua value class "UTCTime". Calendar
// fields in the local time zone come from paDateTime::FromUtcSeconds.
struct paUtcTime {
  // The instants that have a calendar date: those the platform's 100-ns
  // tick count from 1601 and its calendar record (years up to 30827) hold,
  // 1601-01-01 00:00:00 to 30827-12-31 23:59:59 UTC.
  static constexpr int64_t kEarliestDatedSeconds = -11'644'473'600;
  static constexpr int64_t kLatestDatedSeconds = 910'670'515'199;

  int64_t m_seconds = 0;

  constexpr bool HasCalendarDate() const {
    return m_seconds >= kEarliestDatedSeconds && m_seconds <= kLatestDatedSeconds;
  }

  // Decimal seconds, interned.
  paString ToString() const;
  // paDateTime::ToString of the local calendar time of this instant.
  paString ToLocalString() const;

  // a - b as engine time (microseconds). A difference beyond paTime's range
  // (about 292,000 years) is held to its largest or smallest value;
  // TryDifference answers false for it instead.
  static paTime Difference(paUtcTime a, paUtcTime b);
  [[nodiscard]] static bool TryDifference(paUtcTime a, paUtcTime b, paTime& out);

  friend constexpr bool operator==(paUtcTime a, paUtcTime b) = default;
  friend constexpr bool operator<(paUtcTime a, paUtcTime b) { return a.m_seconds < b.m_seconds; }
};

static_assert(sizeof(paUtcTime) == 8 && alignof(paUtcTime) == 8, "a UTC time is one 64-bit count");

// Now, in whole seconds (the fraction dropped).
paUtcTime paTimeNowUtc();
