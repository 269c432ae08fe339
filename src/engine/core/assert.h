#pragma once

#include "engine/core/fatal_error.h"

// PA_ASSERT(condition) states an invariant of the engine's own code: a thing
// that holds unless the engine itself is wrong. It is not a check of outside
// data or of a script's arguments; those are refused with an error of their
// own in every build.
//
// In builds without NDEBUG (the Debug build, which the sanitizer build is) a
// false condition prints "file:line: assertion failed: condition" to standard
// error and takes the fatal stop. In the other builds the condition is not
// evaluated and costs nothing, though it must still compile.
#ifndef NDEBUG
#define PA_ASSERTS_ENABLED 1
#define PA_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : paAssertionFailed(#condition, __FILE__, __LINE__))
#else
#define PA_ASSERTS_ENABLED 0
#define PA_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif

// Reports the failed condition and where it is written, then takes the fatal
// stop. Called by PA_ASSERT only.
[[noreturn]] void paAssertionFailed(const char* condition, const char* file, int line);
