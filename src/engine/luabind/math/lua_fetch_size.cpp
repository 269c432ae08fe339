#include "engine/luabind/math/lua_fetch_size.h"

#include <lua.hpp>

namespace paLua {

int FetchSize16(lua_State* state) {
  lua_pushnumber(state, 16);
  return 1;
}

}  // namespace paLua
