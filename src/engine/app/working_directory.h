#pragma once

#include "engine/core/text/string.h"

// The process's working directory at start-up, from the switches:
//
//   "localWorkingDir" present   made current; failure is a fatal stop
//   else "workingdir" present   made current; failure answers false and says
//                               "Cannot change the working directory to <path>"
//                               on standard error (start-up then fails cleanly)
//   else                        the current folder is read back into `text`;
//                               a failed or truncated read leaves it empty
//
//   if (!paSetWorkingDirectory(switches, &flags.workingDirectory)) return false;
//
// `text` holds the working-directory text ("workingdir"'s value, or empty)
// on entry; only the read-back case replaces it.
class paSwitchLookup;

[[nodiscard]] bool paSetWorkingDirectory(const paSwitchLookup& switches, paString* text);

// The read-back buffer: the current folder must fit it with its terminator.
inline constexpr int32_t kWorkingDirectoryBytes = 2048;
