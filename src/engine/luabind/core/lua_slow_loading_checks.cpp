#include <lua.hpp>

#include "engine/luabind/core/runtime_value_bindings.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

// The slow-loading checks of asset loading are not part of this build.
bool AreSlowLoadingChecksEnabled() { return false; }

paLuaBinder s_slowLoadingChecksBinder(&paLua::RegisterSlowLoadingChecks);

}  // namespace

namespace paLua {

void RegisterSlowLoadingChecks(lua_State* state) {
  Namespace(state).Function<&AreSlowLoadingChecksEnabled>("areSlowLoadingChecksEnabled");
}

}  // namespace paLua
