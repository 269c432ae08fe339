#pragma once

// The application's answer to a fatal stop: what it gathers before the
// process ends, and the hooks that route every way of dying through it.

// The fatal-error hook. The first call gathers the reports (the scripts' and
// the native call stacks); every call then closes the development link, when
// there is one, and aborts. Never returns.
[[noreturn]] void paOnFatalError(void* information);

// The handler for exceptions nothing caught: hands the exception to the
// fatal-error hook; should the hook return, the process still ends.
[[noreturn]] void paUnhandledExceptionFilter();

// Registers paOnFatalError as the fatal-error hook and
// paUnhandledExceptionFilter as the handler of uncaught exceptions.
void paInstallFatalErrorHandlers();

// Builds the scripts' call-stack text and releases it ("Lua callstack:"
// followed by " not enabled" in this build).
void paGatherScriptCallstack();
