#include "engine/zedazi/user.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

// ---------------------------------------------------------------------------
// Lua reference class "CUser"

namespace {

uint32_t GetLocalId(const CUser& user) { return user.GetLocalId(); }

void RegisterUser(lua_State* state) {
  paLua::ReferenceClass<CUser>(state, paSaveUserRecord(), "CUser").Property<&GetLocalId>("localId").End();
}

paLuaBinder s_userBinder(&RegisterUser);

}  // namespace
