#pragma once

struct lua_State;

// The Lua classes "CLinearRegression" (a least-squares line fit made and
// owned by scripts) and "CMagicSpline" (ground-plane moves owned by engine
// code; scripts cannot make one).
namespace paLua {

// Registers both in the namespace table on the stack top.
void RegisterRegressionAndSpline(lua_State* state);

}  // namespace paLua
