#pragma once

#include <cstdint>

struct lua_State;

// Solves three linear equations in three unknowns by Gaussian elimination
// with partial pivoting. Each row holds the coefficients of x, y and z and
// then the right-hand side; the rows are left in their eliminated, upper
// triangular form. A column without a usable pivot (0 or NaN) is skipped,
// so a singular system gives non-finite components rather than an error:
// callers rely on that to spot degenerate input.
void paSolveLinear3x3(float rows[3][4], float solution[3]);

// Weak references to Lua values: integer keys into the weak reference table
// that the runtime keeps in the registry. A value stays reachable through its
// reference only while something else keeps it alive.
class paLuaWeakRef {
 public:
  // Stores a reference to the value at `index` and writes its key to `out`
  // (LUA_REFNIL for nil).
  static void Create(int32_t& out, lua_State* state, int index);
  // Pushes the referenced value, or nil once it has been collected.
  static void Push(lua_State* state, int32_t reference);
};
