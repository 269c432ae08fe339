#include "engine/app/quit_flag.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

bool s_quitFlag = false;

void RegisterQuitGame(lua_State* state) { paLua::Namespace(state).Function<&paSetQuitFlag>("quitGame"); }

paLuaBinder s_quitGameBinder(&RegisterQuitGame);

}  // namespace

bool paIsQuitFlagSet() { return s_quitFlag; }
void paSetQuitFlag() { s_quitFlag = true; }
void paClearQuitFlag() { s_quitFlag = false; }
