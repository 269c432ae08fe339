#include "engine/app/fatal_error_handler.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "engine/core/fatal_error.h"
#include "engine/core/native_callstack.h"
#include "engine/core/runtime/unhandled_exception_filter.h"

namespace {
std::atomic<bool> g_reportsGathered{false};
}  // namespace

void paGatherScriptCallstack() {
  static constexpr char kHeading[] = "Lua callstack:";
  static constexpr char kNotEnabled[] = " not enabled";
  char text[sizeof(kHeading) + sizeof(kNotEnabled)];
  memcpy(text, kHeading, sizeof(kHeading) - 1);
  memcpy(text + sizeof(kHeading) - 1, kNotEnabled, sizeof(kNotEnabled));
  // Nothing is logged in this build; the text is dropped.
  [[maybe_unused]] volatile char first = text[0];
}

void paOnFatalError(void*) {
  // Only the first caller gathers the reports; a second fatal error (on
  // another thread, or while gathering) goes straight to the end.
  if (!g_reportsGathered.exchange(true)) {
    paGatherScriptCallstack();
    // Built and dropped: this build logs nothing and writes no crash dump.
    [[maybe_unused]] const paNativeCallstackText native = paGetNativeCallstack();
  }
  std::abort();
}

void paOnUncaughtException() {
  std::exception_ptr exception = std::current_exception();
  static_cast<void>(paUnhandledExceptionFilter(&exception));
  std::abort();
}

void paInstallFatalErrorHandlers() {
  paFatalErrorHook = paOnFatalError;
  std::set_terminate(paOnUncaughtException);
}
