#pragma once

#include <cstdint>

// The filter's answer that leaves the exception to the system's default
// handling (the process ends).
inline constexpr int32_t kExceptionContinueSearch = 0;

// The process's last word on an exception nothing handled: hands the
// exception's information to the fatal-error hook, which gathers the reports
// and ends the process. The shell installs the hook before the filter, so it
// is always there; should it return all the same, the answer is
// kExceptionContinueSearch and the default handling follows.
int32_t paUnhandledExceptionFilter(void* exceptionInformation);
