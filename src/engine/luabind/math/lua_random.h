#pragma once

struct lua_State;

// The Lua classes "Random" (a generator whose whole state is one integer,
// made and owned by scripts) and "CRandomKnowledge" (draws a script prepares
// for a job).
namespace paLua {

// Registers both in the namespace table on the stack top.
void RegisterRandom(lua_State* state);

}  // namespace paLua
