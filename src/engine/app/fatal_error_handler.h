#pragma once

// The application's answer to a fatal stop: what it gathers before the
// process ends, and the hooks that route every way of dying through it.

// The fatal-error hook. The first call gathers the reports (the scripts' and
// the native call stacks); every call then closes the development link, when
// there is one, and aborts. Never returns.
[[noreturn]] void paOnFatalError(void* information);

// The terminate handler: where a C++ exception nothing caught lands on this
// system. Hands the exception to the unhandled-exception filter (and so to the
// fatal-error hook); should the filter return, aborts, the default handling
// of a terminate.
[[noreturn]] void paOnUncaughtException();

// Registers paOnFatalError as the fatal-error hook and, after it, installs
// paOnUncaughtException as the handler of uncaught exceptions, so the hook is
// set whenever the filter runs.
void paInstallFatalErrorHandlers();

// Builds the scripts' call-stack text and releases it ("Lua callstack:"
// followed by " not enabled" in this build).
void paGatherScriptCallstack();
