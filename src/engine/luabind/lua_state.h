#pragma once

#include <cstdint>

struct lua_State;

// The main Lua state as the bridge's object code sees it: the state, the
// registry tables made in it, and the full collection to run when a slot
// stack is exhausted. The script host (lua_runtime.h) opens the state and
// fills these in; the class tables, objects and instances only read them, so
// they need nothing of the host.
namespace paLua {

// The main state, null before the host is initialised and after it closes.
lua_State* GetMainState();

// Registry references of the tables the host creates; -1 while no state is
// open.
struct RegistryTables {
  int32_t classRegistry = -1;       // class record (light userdata) -> class table, weak values
  int32_t liveObjects = -1;         // live references by slot + 1, weak values
  int32_t enumCategories = -1;      // enum category list
  int32_t instanceTables[2] = {-1, -1};  // 0 weak values, 1 strong
  int32_t weakReferences = -1;      // weak reference table, weak values
};
RegistryTables& GetRegistryTables();

// Array sizes of the registry tables, also the sizes of the slot stacks that
// serve them.
inline constexpr int32_t kLiveObjectSlots = 32768;
inline constexpr int32_t kInstanceSlots = 20000;

namespace detail {

// The main state owner's full collection (the script host's FullGc), run on
// `running`, the thread that asks for it.
using FullGcFunction = int32_t (*)(lua_State* running);

// Set by the script host when it opens its state, and to null, null when it
// closes it.
void SetMainState(lua_State* state, FullGcFunction fullGc);

// The full collection run when a slot stack is exhausted: the owner's while a
// main state is open, else two plain full collections of `state`. An error
// raised by a finaliser reaches the caller as a Lua error, with the owner's
// allocator and collecting flag as they were before.
void RunFullGc(lua_State* state);

}  // namespace detail

}  // namespace paLua
