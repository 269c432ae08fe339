#include "engine/core/native_callstack.h"

paNativeCallstackText paGetNativeCallstack() {
  paNativeCallstackText report;
  report.Assign("Native callstack:\r\n-------------------------");
  return report;
}
