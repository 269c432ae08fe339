// Allowed: a lower layer and the shared test helpers.
#include "engine/core/math/vec2.h"
#include "engine/luabind/lua_runtime.h"
#include "support/test_folder.h"
