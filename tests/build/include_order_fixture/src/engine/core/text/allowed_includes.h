// Allowed: its own layer across folders, a lower layer, a header beside it.
#include "engine/core/containers/array.h"
#include "engine/core/fatal_error.h"
#include "platform/windows/files.h"
#include "beside.h"
#include <lua.hpp>
