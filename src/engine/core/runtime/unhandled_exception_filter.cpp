#include "engine/core/runtime/unhandled_exception_filter.h"

#include "engine/core/fatal_error.h"

int32_t paUnhandledExceptionFilter(void* exceptionInformation) {
  if (paFatalErrorHook) paFatalErrorHook(exceptionInformation);
  return kExceptionContinueSearch;
}
