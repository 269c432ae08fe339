#pragma once

// Script environments: a fresh table whose metatable's "__index" is the
// global table, so a module run in it reads every global but keeps the
// globals it defines to itself. Start-up runs the design maps, the slider
// initialiser and the preload list each in one:
//
//   const int environment = paPushScriptEnvironment(L);        // not kept
//   if (paRunModuleInEnvironment(host, "design.matchtypemap", environment, 1)) {
//     ... the module's result at -1 ...
//   }
//   // environments the engine keeps until the Lua runtime closes come from
//   // paEngineLuaRuntime::PushNewScriptEnvironment.

struct lua_State;
class paLuaScriptHost;

// Pushes a new environment table and answers its stack index. Nothing keeps
// it beyond the stack.
int paPushScriptEnvironment(lua_State* state);

// Loads the module through the host's loader and runs it with the table at
// `environmentIndex` as its environment, leaving exactly `resultCount`
// results on the stack. False, with nothing pushed, when the module cannot
// be loaded (the error goes to the host's error policy once, with no retry)
// or its run failed (paLua::Call's policy).
bool paRunModuleInEnvironment(paLuaScriptHost& host, const char* moduleName, int environmentIndex, int resultCount);
