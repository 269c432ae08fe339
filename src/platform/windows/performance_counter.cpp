#include "platform/windows/performance_counter.h"

#include <time.h>

namespace platform {

int64_t QueryPerformanceCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kPerformanceFrequency + now.tv_nsec;
}

}  // namespace platform
