#pragma once

#include "engine/core/text/fixed_string.h"

inline constexpr int32_t kNativeCallstackCapacity = 4097;
using paNativeCallstackText = paFixedStringOf<kNativeCallstackCapacity>;

// The fatal-error report's native call stack. This build walks no frames: the
// report is its heading and rule only.
paNativeCallstackText paGetNativeCallstack();
