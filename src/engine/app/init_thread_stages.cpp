#include "engine/app/init_thread_stages.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int32_t paReadForceExitStage(const char* value) {
  if (!value || !*value) return kNoForcedExit;
  errno = 0;
  char* end = nullptr;
  const long stage = strtol(value, &end, 10);
  // Junk would read as 0 with the C library's atoi and stop start-up before
  // the scripts; a value that is not a number stops nothing.
  if (end == value || *end != '\0' || errno == ERANGE || stage < INT32_MIN || stage > INT32_MAX) return kNoForcedExit;
  return static_cast<int32_t>(stage);
}
