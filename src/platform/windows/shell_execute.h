#pragma once

#include <cstdint>
#include <string>

// Starting a program through the system's shell (ShellExecute). This machine
// starts nothing from the engine: the stand-in refuses every launch with the
// shell's "file not found" answer (2), and remembers the request so that
// tests can see what was asked. Answers above 32 would mean success.
namespace platform {

inline constexpr int32_t kShowMinimisedNoActivate = 7;
// The shell's answer for a program it cannot find.
inline constexpr intptr_t kShellErrorFileNotFound = 2;

// Verb null for the default one, folder null for none. `file` must be an
// absolute path: the caller names the exact program, never a bare name the
// system would search for. The parameters are one text as a command line
// carries them.
intptr_t ShellExecute(const char* verb, const char* file, const char* parameters, const char* folder,
                      int32_t showCommand);

namespace shell_execute_control {
struct Request {
  std::string file;
  std::string parameters;
  int32_t showCommand = 0;
};
// Launches asked for since the last Reset, and the last one.
int32_t RequestCount();
Request LastRequest();
void Reset();
}  // namespace shell_execute_control

}  // namespace platform

namespace platform {
// The folder of the system's own tools (the system folder of the real
// platform), with no trailing '/'. Programs the engine starts through the
// shell are named by their full path in it, never by a bare name that the
// search path would resolve.
inline constexpr const char* kSystemToolFolder = "/usr/lib/decider-system";
}  // namespace platform
