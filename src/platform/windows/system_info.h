#pragma once

#include <cstdint>

namespace platform {

// The number of logical processors this process may run on (at least 1).
int32_t GetProcessorCount();

}  // namespace platform
