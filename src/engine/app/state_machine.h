#pragma once

#include "engine/app/engine_state.h"
#include "engine/core/text/string.h"

// Owns the one current engine state. Changing the state always runs the old
// state's exit before the new state's enter, and destroys the old state
// before the new one is entered; the new state is already current while its
// enter runs. A state that changes the state from inside its own update or
// enter is destroyed within that call.
//
//   CStateMachine machine("paGameEngine");
//   machine.ChangeState(engine, first, &now, {}, {});   // enters first
//   machine.Update(engine, &frameTime, &timeStep, renderer);
//   machine.ClearState(engine);                         // exit (false), destroy
//
// Lua class "CStateMachine": "changeState", "clearState", "update",
// "render", "getCurrentState", property "currentState". Main thread only.
class CStateMachine {
 public:
  explicit CStateMachine(const char* name);
  // Leaves the current state alone: its owner clears it first.
  ~CStateMachine();
  CStateMachine(const CStateMachine&) = delete;
  CStateMachine& operator=(const CStateMachine&) = delete;

  // Exits and destroys the current state (has-next-state true when a new
  // state is given), then stores and enters the new one (null leaves the
  // machine empty). False, changing nothing, when the new state is held by
  // a machine already (this one included): taking it would destroy a state
  // that is still in use.
  [[nodiscard]] bool ChangeState(CGameEngine* engine, CState* state, const paTime* time, paLuaStackRef a,
                                 paLuaStackRef b);
  // Exits (has-next-state false, no time) and destroys the current state.
  void ClearState(CGameEngine* engine);

  // The current state's update and render; nothing when the machine is empty.
  void Update(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep, CUIRenderer* renderer);
  void Render(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep, CUIRenderer* renderer);

  CState* GetCurrentState() const { return m_current; }
  const paString& GetName() const { return m_name; }

 private:
  CState* m_current = nullptr;
  paString m_name;
  bool m_active = true;
};

namespace paLua {

// The record of "CStateMachine".
paLuaClassRecord* GetStateMachineRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CStateMachine> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetStateMachineRecord(); }
};
