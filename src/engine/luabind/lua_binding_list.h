#pragma once

#include <cstdint>

struct lua_State;

// A registration function, called with the namespace table on the stack top.
using paLuaRegistrar = void (*)(lua_State* state);

// The process-wide list of registrars, appended to by static initialisers
// (through paLuaBinder) and run once the Lua state exists.
class paLuaBindingList {
 public:
  static constexpr int32_t kCapacity = 4096;

  // Appends a registrar and answers its entry index; a full list stops the
  // program.
  static int32_t Add(paLuaRegistrar registrar);
  // Runs the entry when it has not run yet, marking it first.
  static void RunEntry(lua_State* state, int32_t index);
  // Runs every entry not yet run, in list order, with the namespace table on
  // the stack top.
  static void RunAll(lua_State* state);
  static int32_t GetCount();
  static bool HasRun(int32_t index);
  // Marks every entry as not run: a new Lua state needs every class again.
  static void ResetRunFlags();
};

// Appends a registrar to the binding list from a static initialiser:
//   static paLuaBinder s_binder(&RegisterMyClass);
// A derived class's registrar calls its base's binder's RunFirst so that the
// base registers before it whatever the list order.
class paLuaBinder {
 public:
  explicit paLuaBinder(paLuaRegistrar registrar) : m_index(paLuaBindingList::Add(registrar)) {}
  int32_t GetIndex() const { return m_index; }
  void RunFirst(lua_State* state) const { paLuaBindingList::RunEntry(state, m_index); }

 private:
  int32_t m_index;
};
