#pragma once

#include <cstdint>

#include "engine/core/runtime/lua_ref.h"

struct lua_State;

// A value at a fixed position of a Lua stack.
struct paLuaStackRef {
  lua_State* state = nullptr;
  int32_t index = 0;
};

// A view of a table at a fixed position of a Lua stack. A negative index is
// made absolute at construction, so the view stays on the same table while
// values are pushed above it. It owns nothing.
class paLuaTable {
 public:
  paLuaTable(lua_State* state, int32_t index);

  // Pushes a new table with the given size hints and answers its view.
  static paLuaTable Create(lua_State* state, int32_t arraySize, int32_t keyedSize);
  // Pushes a new table whose reads fall back to the globals ("__index" = _G)
  // while its writes stay in it: the environment of a module.
  static paLuaTable CreateEnvironment(lua_State* state);

  lua_State* GetState() const { return m_state; }
  int32_t GetIndex() const { return m_index; }
  paLuaStackRef AsStackRef() const { return {m_state, m_index}; }

  // The number of pairs the global "pairs" yields for the table, so that a
  // script's own "pairs" counts.
  int32_t CountPairs() const;

  // Calls `action` once per pair with the key at -2 and the value at -1; the
  // action must leave the stack as it found it. A "__pairs" metamethod of the
  // table gives the iterator; otherwise the raw next order. Leaves the stack
  // as it was.
  using PairAction = void (*)(lua_State* state, void* user);
  void ForEachPair(PairAction action, void* user) const;

  // Assigns this table's fields to an engine object. Expects above everything
  // else the object (an object userdata, or a light userdata holding the
  // object pointer) and above it the object's class table; pops both. Each
  // field goes through the class's "__propset" function of its name, else the
  // native property setter of its name; other fields are skipped. Errors of
  // setters propagate as Lua errors.
  void AssignToObject() const;

  // Pushes table[key] (metamethods honoured, so "__index" answers for a
  // missing key) and answers the state; a nil element is popped again and
  // answers null, the stack as it was. A stored false is an element.
  lua_State* PushIntKey(int32_t key) const;

  // table[name] = value, an ordinary assignment: "__newindex" runs for a
  // field the table lacks when its metatable has one. The stack is unchanged
  // afterwards.
  void SetBoolField(const char* name, bool value) const;

 private:
  lua_State* m_state;
  int32_t m_index;
};

namespace paLua {

// Stores the value on the stack top (popped) under `name` in the table at
// `tableIndex` without consulting metamethods. A relative index is counted
// with the value in place (-2: the table directly beneath the value);
// absolute and pseudo-indices name their slot as they are.
void RawSetField(lua_State* state, int32_t tableIndex, const char* name);

// A function at `index`, else the Lua argument type error naming "function".
paLuaStackRef CheckFunction(lua_State* state, int32_t index);

// Registry references of the main state (paLuaRef is the holder).
// Releases the old reference and references the value at the index; nil gives
// none.
void SetFromStack(paLuaRef& reference, lua_State* state, int32_t index);
// As SetFromStack; a null state only releases.
void SetFromStackRef(paLuaRef& reference, const paLuaStackRef& value);
// Releases the old reference and, when `other` holds one, makes a second
// reference to the same value.
void Copy(paLuaRef& reference, const paLuaRef& other);
// Pushes the referenced value (nil for none).
void Push(lua_State* state, const paLuaRef& reference);
// The same on a raw int32 reference.
void PushReference(lua_State* state, int32_t reference);

// The releaser the runtime installs into paLuaRef: frees a reference of the
// main state's registry (nothing once the state is closed).
void ReleaseRegistryReference(int32_t reference);

}  // namespace paLua
