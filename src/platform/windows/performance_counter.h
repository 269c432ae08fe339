#pragma once

#include <cstdint>

namespace platform {

// The high-resolution counter: CLOCK_MONOTONIC in nanoseconds, so its
// frequency is 1,000,000,000 ticks per second.
inline constexpr int64_t kPerformanceFrequency = 1'000'000'000;

int64_t QueryPerformanceCounter();
inline int64_t QueryPerformanceFrequency() { return kPerformanceFrequency; }

}  // namespace platform
