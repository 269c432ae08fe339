#include "engine/core/containers/dict64.h"

#include "engine/core/fatal_error.h"

paFixedDict64::paFixedDict64() : paTypedMap(kEmptyKey, kFixed) {
  if (!Reserve(kMaxEntries)) paFatalStop();
}
