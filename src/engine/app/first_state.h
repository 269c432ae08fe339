#pragma once

#include "engine/core/text/fixed_string.h"

// The first engine state: the one state the engine chooses itself, at the
// end of start-up. Every later change of state comes from the scripts.
//
//   // main thread, script host up, after the init thread has finished
//   if (!paEnterFirstState(engine.GetLuaObject(), switches, version.GetText())) {
//     // no state: the next frame finds none and the program ends
//   }
//
// The switch "lua" names the state (a module path ending in "_state", or a
// folder and a state name joined by "."); without it the front end's
// "app.frontend.frontendonceonly_state" runs. The state's enter receives the
// arguments table (every switch by name, "workingdir", "platform",
// "version", "pinned") and an empty second table.

struct lua_State;
class CGameEngine;
class CLuaState;
class paEnvironment;

// The module that runs when no switch names a first state.
inline constexpr const char* kFrontEndStateModule = "app.frontend.frontendonceonly_state";
// The states the scripts keep across the front end's flow, in order.
inline constexpr const char* kPinnedStates[] = {"MatchSetupLockdown", "CasualNewState", "CasualMatchSetupState",
                                                "CasualControllerSelectState"};

// The module name of a state name: the name as given when it contains
// "_state"; otherwise head + "." + rest + "." + rest + "_state", where head
// is the text before the first "." (all of it when there is none) and rest
// the text after it ("a.b" gives "a.b.b_state", "menu" gives "menu.._state").
// False, with `moduleName` empty, when the result does not fit (a module
// name longer than a script path can be).
[[nodiscard]] bool paStateModuleName(const char* name, paFixedStringBase& moduleName);

// Loads the state module that `name` names (paStateModuleName, then
// paLua::LoadStateModule). Null when the name is refused or the module gives
// no state.
CLuaState* paLoadStateByName(lua_State* state, const char* name);

// The state name the switches choose: the value of "lua", else the front
// end's module.
const char* paFirstStateName(const paEnvironment& switches);

// Pushes the first state's arguments table: every switch under its own name
// (its value text), then "workingdir" (the current folder, "" when it cannot
// be read), "platform" ("win32"), "version" (`version`, "" for null) and
// "pinned" (kPinnedStates as a list from 1).
void paBuildFirstStateArguments(lua_State* state, const paEnvironment& switches, const char* version);

// Builds the arguments, loads the chosen state and makes it the engine's
// current state, entering it with a time of 0, the arguments and an empty
// table. A state that was current is exited and destroyed first. Answers
// whether a state was entered; false without a script host, or when the
// module gave no state. The Lua stack is left as it was.
bool paEnterFirstState(CGameEngine& engine, const paEnvironment& switches, const char* version);
