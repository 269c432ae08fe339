#pragma once

// The one way the engine stops on an error it cannot go on from: a container
// that cannot grow, a failed essential step, exhausted memory, a bad
// identifier. It runs the installed fatal-error hook and aborts the process.

// The process-wide hook; null until the application shell installs its own.
// The argument is the exception information when an unhandled exception is the
// cause, otherwise null.
using paFatalErrorHookFunction = void (*)(void* information);
extern paFatalErrorHookFunction paFatalErrorHook;

// Calls the hook (when one is installed) with a null argument, then aborts.
[[noreturn]] void paFatalError();

// The debug-break predicate every fatal path asks before stopping. This build
// never breaks into a debugger, so it always answers false.
bool paReturnFalse();

// The path every fatal caller takes: ask whether to break, then stop.
[[noreturn]] inline void paFatalStop() {
  if (paReturnFalse()) __builtin_trap();
  paFatalError();
}
