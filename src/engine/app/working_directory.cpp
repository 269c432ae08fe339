#include "engine/app/working_directory.h"

#include <cstdio>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/switch_lookup.h"
#include "platform/windows/files.h"

bool paSetWorkingDirectory(const paSwitchLookup& switches, paString* text) {
  if (const char* local = switches.FindArg("localWorkingDir")) {
    if (!platform::SetCurrentFolder(local)) {
      fprintf(stderr, "Cannot change the working directory to %s\n", local);
      paFatalStop();
    }
    return true;
  }
  if (const char* workingDir = switches.FindArg("workingdir")) {
    if (!platform::SetCurrentFolder(workingDir)) {
      fprintf(stderr, "Cannot change the working directory to %s\n", workingDir);
      return false;
    }
    return true;
  }
  char current[kWorkingDirectoryBytes];
  const int32_t length = platform::GetCurrentFolder(current, sizeof(current));
  *text = length > 0 ? paString::FromText(current, static_cast<size_t>(length)) : paString();
  return true;
}
