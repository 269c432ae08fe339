#pragma once

struct lua_State;

// The Lua classes "CNormalRandom" (a normal distribution) and
// "CNormalRandom2" (a width and a depth distribution), made and owned by
// scripts and drawing from a script's "Random".
namespace paLua {

// Registers both in the namespace table on the stack top.
void RegisterNormalRandom(lua_State* state);

}  // namespace paLua
