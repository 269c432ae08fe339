#include "engine/core/fatal_error.h"

#include <cstdlib>

paFatalErrorHookFunction paFatalErrorHook = nullptr;

void paFatalError() {
  if (paFatalErrorHook) paFatalErrorHook(nullptr);
  std::abort();
}

bool paReturnFalse() { return false; }
