#include "engine/core/assert.h"

#include <cstdio>

void paAssertionFailed(const char* condition, const char* file, int line) {
  fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  fflush(stderr);
  paFatalStop();
}
