#pragma once

#include <cstdint>

// The number of job workers: the processors less one (at least 1, at most
// 32), or the value of the "forceNumJobThreads" switch clamped to 1..32 when
// that switch is present (pass its text, or null when absent).
int32_t paDecideJobWorkerCount(int32_t processorCount, const char* forceNumJobThreads);
