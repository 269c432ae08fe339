#pragma once

#include "engine/app/state_machine.h"

// The engine's face to Lua: the object scripts get as the engine, holding
// the engine's state machine (named "paGameEngine"). Lua reaches it by
// reference and never creates one.
//
// Lua class "CGameEngine": "changeState" (state, time, a, b), "clearState",
// "getPlatform".
class CGameEngine {
 public:
  CGameEngine() : m_stateMachine("paGameEngine") {}
  CGameEngine(const CGameEngine&) = delete;
  CGameEngine& operator=(const CGameEngine&) = delete;

  CStateMachine& GetStateMachine() { return m_stateMachine; }
  const CStateMachine& GetStateMachine() const { return m_stateMachine; }

  static const char* GetPlatform() { return "win32"; }

 private:
  CStateMachine m_stateMachine;
};

namespace paLua {

// The record of "CGameEngine".
paLuaClassRecord* GetGameEngineRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CGameEngine> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetGameEngineRecord(); }
};
