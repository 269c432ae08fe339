#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_instance.h"
#include "engine/luabind/lua_stack.h"

class CGameEngine;
class CStateMachine;
// The widget renderer: handed through to the states untouched.
class CUIRenderer;
struct lua_State;

// A value on a Lua stack that the caller passes on: the state and an
// absolute index. An index of 0 or beyond the top reads as nil.
struct paLuaStackRef {
  lua_State* state = nullptr;
  int32_t index = 0;
};

// One engine state: the object through which all game flow reaches the
// frame. The engine runs exactly one at a time (CStateMachine); every frame
// calls the current state's Update before the services and its Render after
// input. Each state can be bound to a Lua table and crosses into Lua as it.
//
//   class CMyState final : public CState {
//     void Update(CStateMachine*, CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override;
//     const char* GetName() const override { return "CMyState"; }
//   };
//   machine.ChangeState(engine, new CMyState, &now, {}, {});   // the machine owns it now
//
// Times may be null (read as zero by Lua-backed states).
class CState : public paLuaInstance {
 public:
  CState() : paLuaInstance(nullptr, 1) {}
  ~CState() override = default;

  // The class table of "CState" unless a state class binds its own.
  paLuaClassRecord* PushClassTable(lua_State* state) override;

  virtual void Enter(CStateMachine* /*machine*/, CGameEngine* /*engine*/, const paTime* /*time*/,
                     paLuaStackRef /*a*/, paLuaStackRef /*b*/) {}
  virtual void Exit(CGameEngine* /*engine*/, bool /*hasNextState*/, const paTime* /*time*/) {}
  virtual void Update(CStateMachine* /*machine*/, CGameEngine* /*engine*/, const paTime* /*frameTime*/,
                      const paTime* /*timeStep*/, CUIRenderer* /*renderer*/) {}
  virtual void Render(CGameEngine* /*engine*/, const paTime* /*frameTime*/, const paTime* /*timeStep*/,
                      CUIRenderer* /*renderer*/) {}
  virtual void AppResume(CGameEngine* /*engine*/) {}
  virtual const char* GetName() const = 0;
  virtual bool IsTransitionState() const { return false; }

  // The machine that holds the state, null when none does. A held state
  // belongs to its machine: it cannot be disposed or given to another.
  CStateMachine* GetHolder() const { return m_holder; }

 private:
  friend class CStateMachine;
  CStateMachine* m_holder = nullptr;
};

namespace paLua {

// The records of "CState" and "CLuaState".
paLuaClassRecord* GetStateRecord();
paLuaClassRecord* GetLuaStateRecord();

// The record the widget renderer crosses into Lua with, set by the widget
// layer's binder; null until then, and a renderer then crosses as nil.
paLuaClassRecord* GetUIRendererRecord();
void SetUIRendererRecord(paLuaClassRecord* record);

// The caller's argument at `index`, or no value when the index lies beyond
// the top now (arguments the caller left out stay nil, whatever is pushed
// later).
paLuaStackRef ToStackRef(lua_State* state, int index);

// A time argument that may be nil or missing (zero then).
paTime ToTimeOrZero(lua_State* state, int index);

}  // namespace paLua

template <>
struct paLuaClassOf<CState> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetStateRecord(); }
};
