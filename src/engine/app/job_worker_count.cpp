#include "engine/app/job_worker_count.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int32_t kMaxJobWorkers = 32;
}  // namespace

int32_t paDecideJobWorkerCount(int32_t processorCount, const char* forceNumJobThreads) {
  if (forceNumJobThreads) {
    // A value that is not a number reads as 0, which the clamp makes 1.
    const long long forced = strtoll(forceNumJobThreads, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(forced, 1, kMaxJobWorkers));
  }
  return std::clamp(processorCount - 1, 1, kMaxJobWorkers);
}
