#pragma once

#include "engine/app/engine_state.h"
#include "engine/core/text/string.h"

class paLuaClassRecord;

// An engine state whose work is a Lua table's: the state object of a state
// module. Each slot looks up the table's "enter", "exit", "update", "render"
// or "appResume" (normal indexing, so the module's class counts) and calls
// it with the table as self; a missing function does nothing, and an error
// goes to the script host's error policy.
//
//   -- in a state module's class:
//   function MyState:new() local o = setmetatable({}, MyState); CLuaState.init(o); return o end
//   function MyState:update(machine, engine, time, step, renderer) ... end
//
// The table is bound strongly: it lives while the native state does.
class CLuaState final : public CState {
 public:
  // Makes the state for the table at `tableIndex` and binds the two. Its
  // name is the table's "__type" when that is a string.
  static CLuaState* Create(lua_State* state, int tableIndex);

  paLuaClassRecord* PushClassTable(lua_State* state) override;

  void Enter(CStateMachine* machine, CGameEngine* engine, const paTime* time, paLuaStackRef a,
             paLuaStackRef b) override;
  void Exit(CGameEngine* engine, bool hasNextState, const paTime* time) override;
  void Update(CStateMachine* machine, CGameEngine* engine, const paTime* frameTime, const paTime* timeStep,
              CUIRenderer* renderer) override;
  void Render(CGameEngine* engine, const paTime* frameTime, const paTime* timeStep, CUIRenderer* renderer) override;
  void AppResume(CGameEngine* engine) override;
  const char* GetName() const override { return m_name.GetText(); }

 private:
  CLuaState() = default;

  paString m_name;
};

namespace paLua {

// Loads the state module `moduleName` in an environment of its own (whose
// globals fall back to "_G") and calls its boot function (the environment's
// "_BOOT" names it). First calls the globals "createTempLoadedTable" and
// "createTempClassesTable" when the scripts define them. Answers the state
// the boot function returns; null when there is none: no boot function, a
// boot function that fails, or a result that is not a "CLuaState". Every
// call runs under the script host's error policy, and a module that gives no
// state is reported to it, so start-up can call this outside any protected
// call. The stack is left as it was.
CLuaState* LoadStateModule(lua_State* state, const char* moduleName);

}  // namespace paLua

template <>
struct paLuaClassOf<CLuaState> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetLuaStateRecord(); }
};
