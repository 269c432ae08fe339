#include "engine/app/lua_engine_state.h"

#include <lua.hpp>

#include "engine/app/game_engine_object.h"
#include "engine/app/state_machine.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

constinit paLuaClassRecord s_stateRecord;
constinit paLuaClassRecord s_luaStateRecord;
paLuaClassRecord* s_uiRendererRecord = nullptr;

// ---- Calling the state's Lua functions --------------------------------------

// Pushes the function `name` of the state's table and the table as self;
// false, with the stack as it was, when there is no such function.
bool PushStateFunction(CLuaState* self, lua_State* state, const char* name) {
  self->PushLuaInstance(state);
  lua_getfield(state, -1, name);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 2);
    return false;
  }
  lua_insert(state, -2);
  return true;
}

void PushTime(lua_State* state, const paTime* time) { paLua::PushTimeObject(state, time ? *time : paTime::Zero()); }

void PushSeconds(lua_State* state, const paTime* step) {
  lua_pushnumber(state, step ? static_cast<double>(step->GetMicroseconds()) * 1e-6 : 0.0);
}

// A copy of the caller's value; nil past the caller's top.
void PushStackRef(lua_State* state, paLuaStackRef ref) {
  if (!ref.state || ref.index <= 0 || ref.index > lua_gettop(ref.state)) {
    lua_pushnil(state);
  } else if (ref.state == state) {
    lua_pushvalue(state, ref.index);
  } else {
    lua_pushvalue(ref.state, ref.index);
    lua_xmove(ref.state, state, 1);
  }
}

void PushRenderer(lua_State* state, CUIRenderer* renderer) {
  if (renderer && s_uiRendererRecord) {
    paLua::PushObject(state, s_uiRendererRecord, renderer);
  } else {
    lua_pushnil(state);
  }
}

// Calls the pushed function with self and `argumentCount` arguments, then
// restores the stack. The state may be gone when this returns (a state that
// changes the state from its own function is destroyed within the call), so
// nothing of it is touched afterwards.
void CallAndRestore(lua_State* state, int argumentCount, int top) {
  static_cast<void>(paLua::Call(state, argumentCount + 1, 0));
  lua_settop(state, top);
}

// ---- Script face --------------------------------------------------------------

int PushStateInstance(lua_State* state, paLuaClassRecord*, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  return static_cast<CState*>(object)->PushLuaInstance(state);
}

// state:dispose(): destroys a state that no machine holds.
int Dispose(lua_State* state) {
  auto* target = static_cast<CState*>(paLua::CheckObject(state, &s_stateRecord, 1));
  if (target->GetHolder()) return luaL_error(state, "dispose: the state is held by a state machine");
  target->Destroy();
  return 0;
}

// CLuaState.init(table): makes the native state of the table.
int Init(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  CLuaState::Create(state, 1);
  return 0;
}

void RegisterStates(lua_State* state) {
  auto base = paLua::ReferenceClass<CState>(state, &s_stateRecord, "CState");
  base.Method("dispose", Dispose);
  paLua::SetGcHandler(state, paLuaInstanceGc<CState>, &s_stateRecord);
  s_stateRecord.m_kind = kLuaKindInstance;
  s_stateRecord.m_push = PushStateInstance;
  base.End();

  auto luaState = paLua::ReferenceClass<CLuaState>(state, &s_luaStateRecord, "CLuaState", &s_stateRecord);
  luaState.Method("init", Init);
  paLua::SetGcHandler(state, paLuaInstanceGc<CLuaState>, &s_luaStateRecord);
  s_luaStateRecord.m_kind = kLuaKindInstance;
  s_luaStateRecord.m_push = PushStateInstance;
  luaState.End();
}

paLuaBinder s_statesBinder(&RegisterStates);

}  // namespace

// ---------------------------------------------------------------------------
// CState

paLuaClassRecord* CState::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_stateRecord, state);
  return &s_stateRecord;
}

// ---------------------------------------------------------------------------
// CLuaState

CLuaState* CLuaState::Create(lua_State* state, int tableIndex) {
  if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(state) + tableIndex + 1;
  auto* created = new CLuaState;
  created->BindWithCInstance(state, tableIndex, &s_luaStateRecord);
  lua_getfield(state, tableIndex, "__type");
  if (lua_type(state, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    created->m_name = paString::FromText(text, length);
  }
  lua_pop(state, 1);
  return created;
}

paLuaClassRecord* CLuaState::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_luaStateRecord, state);
  return &s_luaStateRecord;
}

void CLuaState::Enter(CStateMachine* machine, CGameEngine* engine, const paTime* time, paLuaStackRef a,
                      paLuaStackRef b) {
  lua_State* state = paLua::GetMainState();
  if (!state) return;
  const int top = lua_gettop(state);
  if (!PushStateFunction(this, state, "enter")) return;
  paLua::PushObject(state, paLua::GetStateMachineRecord(), machine);
  paLua::PushObject(state, paLua::GetGameEngineRecord(), engine);
  PushTime(state, time);
  PushStackRef(state, a);
  PushStackRef(state, b);
  CallAndRestore(state, 5, top);
}

void CLuaState::Exit(CGameEngine* engine, bool hasNextState, const paTime*) {
  lua_State* state = paLua::GetMainState();
  if (!state) return;
  const int top = lua_gettop(state);
  if (!PushStateFunction(this, state, "exit")) return;
  paLua::PushObject(state, paLua::GetGameEngineRecord(), engine);
  lua_pushboolean(state, hasNextState);
  CallAndRestore(state, 2, top);
}

void CLuaState::Update(CStateMachine* machine, CGameEngine* engine, const paTime* frameTime, const paTime* timeStep,
                       CUIRenderer* renderer) {
  lua_State* state = paLua::GetMainState();
  if (!state) return;
  const int top = lua_gettop(state);
  if (!PushStateFunction(this, state, "update")) return;
  paLua::PushObject(state, paLua::GetStateMachineRecord(), machine);
  paLua::PushObject(state, paLua::GetGameEngineRecord(), engine);
  PushTime(state, frameTime);
  PushSeconds(state, timeStep);
  PushRenderer(state, renderer);
  CallAndRestore(state, 5, top);
}

void CLuaState::Render(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep, CUIRenderer* renderer) {
  lua_State* state = paLua::GetMainState();
  if (!state) return;
  const int top = lua_gettop(state);
  if (!PushStateFunction(this, state, "render")) return;
  paLua::PushObject(state, paLua::GetGameEngineRecord(), engine);
  PushTime(state, frameTime);
  PushSeconds(state, timeStep);
  PushRenderer(state, renderer);
  CallAndRestore(state, 4, top);
}

void CLuaState::AppResume(CGameEngine* engine) {
  lua_State* state = paLua::GetMainState();
  if (!state) return;
  const int top = lua_gettop(state);
  if (!PushStateFunction(this, state, "appResume")) return;
  paLua::PushObject(state, paLua::GetGameEngineRecord(), engine);
  CallAndRestore(state, 1, top);
}

// ---------------------------------------------------------------------------
// Loading a state module

namespace {

// Calls the global `name` with no arguments when it is a function; a script
// that leaves it out loses nothing, and an error goes to the error policy.
void CallGlobalIfFunction(lua_State* state, const char* name) {
  lua_getglobal(state, name);
  if (!lua_isfunction(state, -1)) {
    lua_pop(state, 1);
    return;
  }
  static_cast<void>(paLua::Call(state, 0, 0));
}

// A module that gives no state is reported through the error policy; the
// caller then has no state to enter.
CLuaState* RefuseModule(lua_State* state, paLuaScriptHost* host, int top, const char* moduleName,
                        const char* reason) {
  lua_settop(state, top);
  paFixedStringOf<512> text;
  text.Format("State module %s: %s", moduleName, reason);
  static_cast<void>(host->HandleError(text.c_str()));
  return nullptr;
}

}  // namespace

CLuaState* paLua::LoadStateModule(lua_State* state, const char* moduleName) {
  paLuaScriptHost* host = paLuaScriptHost::Get();
  if (!host || !state || !moduleName) return nullptr;
  const int top = lua_gettop(state);
  // Script functions; the transition state calls their counterparts. Start-up
  // calls this outside any protected call, so each runs under the policy.
  CallGlobalIfFunction(state, "createTempLoadedTable");
  CallGlobalIfFunction(state, "createTempClassesTable");
  lua_settop(state, top);

  // The module's environment: its own globals over "_G".
  lua_createtable(state, 0, 10);
  const int environment = lua_gettop(state);
  lua_createtable(state, 0, 1);
  lua_getglobal(state, "_G");
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, environment);
  static_cast<void>(host->RunScript(moduleName, environment));

  lua_getfield(state, environment, "_BOOT");
  if (lua_type(state, -1) != LUA_TSTRING) return RefuseModule(state, host, top, moduleName, "no \"_BOOT\" name");
  lua_gettable(state, environment);
  if (!lua_isfunction(state, -1)) return RefuseModule(state, host, top, moduleName, "no boot function");
  if (!paLua::Call(state, 0, 1)) {
    // The policy has seen the error already.
    lua_settop(state, top);
    return nullptr;
  }
  auto* loaded = static_cast<CLuaState*>(paLua::ToObject(state, &s_luaStateRecord, -1));
  if (!loaded) return RefuseModule(state, host, top, moduleName, "the boot function gave no CLuaState");
  lua_settop(state, top);
  return loaded;
}

paLuaClassRecord* paLua::GetStateRecord() { return &s_stateRecord; }
paLuaClassRecord* paLua::GetLuaStateRecord() { return &s_luaStateRecord; }
paLuaClassRecord* paLua::GetUIRendererRecord() { return s_uiRendererRecord; }
void paLua::SetUIRendererRecord(paLuaClassRecord* record) { s_uiRendererRecord = record; }

paTime paLua::ToTimeOrZero(lua_State* state, int index) {
  paTime time;
  if (!lua_isnoneornil(state, index)) paLua::ToTime(state, index, time);
  return time;
}

paLuaStackRef paLua::ToStackRef(lua_State* state, int index) {
  if (index <= 0 || index > lua_gettop(state)) return {};
  return {state, index};
}
