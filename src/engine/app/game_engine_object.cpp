#include "engine/app/game_engine_object.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

constinit paLuaClassRecord s_gameEngineRecord;

// engine:changeState(state, time, a, b): the state must be a CState.
int ChangeState(lua_State* state) {
  auto* engine = static_cast<CGameEngine*>(paLua::CheckObject(state, &s_gameEngineRecord, 1));
  auto* next = static_cast<CState*>(paLua::CheckObject(state, paLua::GetStateRecord(), 2));
  const paTime time = paLua::ToTimeOrZero(state, 3);
  if (!engine->GetStateMachine().ChangeState(engine, next, &time, paLua::ToStackRef(state, 4), paLua::ToStackRef(state, 5))) {
    return luaL_error(state, "changeState: the state is already held by a state machine");
  }
  return 0;
}

void ClearState(CGameEngine& engine) { engine.GetStateMachine().ClearState(&engine); }
const char* GetPlatform(CGameEngine&) { return CGameEngine::GetPlatform(); }

void RegisterGameEngine(lua_State* state) {
  paLua::ReferenceClass<CGameEngine>(state, &s_gameEngineRecord, "CGameEngine")
      .Method("changeState", ChangeState)
      .Method<&ClearState>("clearState")
      .Method<&GetPlatform>("getPlatform")
      .End();
}

paLuaBinder s_gameEngineBinder(&RegisterGameEngine);

}  // namespace

paLuaClassRecord* paLua::GetGameEngineRecord() { return &s_gameEngineRecord; }
