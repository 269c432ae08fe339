// Planted: the script faces of the core and of the mathematics are peers.
#include "engine/luabind/math/lua_vec3.h"
