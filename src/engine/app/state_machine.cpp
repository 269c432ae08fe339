#include "engine/app/state_machine.h"

#include <lua.hpp>

#include "engine/app/game_engine_object.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_time_argument.h"

CStateMachine::CStateMachine(const char* name) : m_name(paString::FromCString(name)) {}

CStateMachine::~CStateMachine() {
  // The owner clears the state first; a state left behind is no longer held.
  if (m_current && m_current->m_holder == this) m_current->m_holder = nullptr;
}

bool CStateMachine::ChangeState(CGameEngine* engine, CState* state, const paTime* time, paLuaStackRef a,
                                paLuaStackRef b) {
  if (state && state->m_holder) return false;
  if (m_current) {
    m_current->Exit(engine, state != nullptr, time);
    // Read again: the exit may have changed the machine itself.
    if (CState* old = m_current) {
      m_current = nullptr;
      old->m_holder = nullptr;
      delete old;
    }
  }
  m_current = state;
  if (state) {
    state->m_holder = this;
    state->Enter(this, engine, time, a, b);
  }
  return true;
}

void CStateMachine::ClearState(CGameEngine* engine) {
  if (!m_current) return;
  m_current->Exit(engine, false, nullptr);
  if (CState* old = m_current) {
    m_current = nullptr;
    old->m_holder = nullptr;
    delete old;
  }
}

void CStateMachine::Update(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep,
                           CUIRenderer* renderer) {
  if (m_current) m_current->Update(this, engine, frameTime, timeStep, renderer);
}

void CStateMachine::Render(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep,
                           CUIRenderer* renderer) {
  if (m_current) m_current->Render(engine, frameTime, timeStep, renderer);
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_stateMachineRecord;

CStateMachine* CheckMachine(lua_State* state, int index) {
  return static_cast<CStateMachine*>(paLua::CheckObject(state, &s_stateMachineRecord, index));
}

CGameEngine* CheckEngine(lua_State* state, int index) {
  return static_cast<CGameEngine*>(paLua::CheckObject(state, paLua::GetGameEngineRecord(), index));
}

// The widget renderer argument: nil, or an object of the renderer's class.
CUIRenderer* ToRenderer(lua_State* state, int index) {
  if (lua_isnoneornil(state, index)) return nullptr;
  paLuaClassRecord* record = paLua::GetUIRendererRecord();
  if (!record) return nullptr;
  return static_cast<CUIRenderer*>(paLua::CheckObject(state, record, index));
}

// machine:changeState(engine, state, time, a, b): a nil or missing state
// leaves the machine empty.
int ChangeState(lua_State* state) {
  CStateMachine* machine = CheckMachine(state, 1);
  CGameEngine* engine = CheckEngine(state, 2);
  CState* next = lua_isnoneornil(state, 3)
                     ? nullptr
                     : static_cast<CState*>(paLua::CheckObject(state, paLua::GetStateRecord(), 3));
  const paTime time = paLua::ToTimeOrZero(state, 4);
  if (!machine->ChangeState(engine, next, &time, paLua::ToStackRef(state, 5), paLua::ToStackRef(state, 6))) {
    return luaL_error(state, "changeState: the state is already held by a state machine");
  }
  return 0;
}

int ClearState(lua_State* state) {
  CStateMachine* machine = CheckMachine(state, 1);
  machine->ClearState(CheckEngine(state, 2));
  return 0;
}

int Update(lua_State* state) {
  CStateMachine* machine = CheckMachine(state, 1);
  CGameEngine* engine = CheckEngine(state, 2);
  const paTime time = paLua::ToTimeOrZero(state, 3);
  paTime step;
  paLua::ToTime(state, 4, step);
  machine->Update(engine, &time, &step, ToRenderer(state, 5));
  return 0;
}

int Render(lua_State* state) {
  CStateMachine* machine = CheckMachine(state, 1);
  CGameEngine* engine = CheckEngine(state, 2);
  const paTime time = paLua::ToTimeOrZero(state, 3);
  paTime step;
  paLua::ToTime(state, 4, step);
  machine->Render(engine, &time, &step, ToRenderer(state, 5));
  return 0;
}

CState* GetCurrentState(CStateMachine& machine) { return machine.GetCurrentState(); }

void RegisterStateMachine(lua_State* state) {
  paLua::ReferenceClass<CStateMachine>(state, &s_stateMachineRecord, "CStateMachine")
      .Method("changeState", ChangeState)
      .Method("clearState", ClearState)
      .Method("update", Update)
      .Method("render", Render)
      .Method<&GetCurrentState>("getCurrentState")
      .Property<&GetCurrentState>("currentState")
      .End();
}

paLuaBinder s_stateMachineBinder(&RegisterStateMachine);

}  // namespace

paLuaClassRecord* paLua::GetStateMachineRecord() { return &s_stateMachineRecord; }
