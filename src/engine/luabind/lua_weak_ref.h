#pragma once

#include <cstdint>

struct lua_State;

// Weak references to Lua values: integer keys into the weak reference table
// that the runtime keeps in the registry. A value stays reachable through its
// reference only while something else keeps it alive. The strong reference
// beside it is paLuaRef (engine/core/runtime/lua_ref.h).
class paLuaWeakRef {
 public:
  // Stores a reference to the value at `index` and writes its key to `out`
  // (LUA_REFNIL for nil).
  static void Create(int32_t& out, lua_State* state, int index);
  // Pushes the referenced value, or nil once it has been collected.
  static void Push(lua_State* state, int32_t reference);
};
