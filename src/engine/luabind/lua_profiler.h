#pragma once

// The Lua memory profilers: two tools that hook the Lua state's allocation
// function and attribute every allocation event to the Lua call path that
// caused it (paLuaCallPathTree, lua_call_path_tree.h).
//
//   CLuaAllocationCounter   counts new blocks and growths per call path
//   CLuaMemoryTracer        records the history of every block (new, resize,
//                           release, release during an explicit collection)
//                           with the frame it happened in, and writes it with
//                           the path names to a ".garbageprofile" file
//
// The engine owns one of each and publishes them to scripts, which reach them
// through "getAllocationCounter" and "getMemoryTracer" and drive them as
// "CILuaProfiler" objects (luabind/core/lua_memory_profilers.h):
//
//   CLuaMemoryTracer tracer;                       // owner, at start-up
//   CLuaMemoryTracer::SetEngineInstance(&tracer);  // what getMemoryTracer answers
//   if (!tracer.Install(state)) ...                // false: no heap for the root
//   tracer.AdvanceGeneration();                    // once a frame
//   (void)tracer.Dump(&files);                     // "YYYYMMDD_HHMM.garbageprofile"
//   tracer.Remove(state);                          // before the state closes
//
// Installing saves the state's allocator and puts the tool's hook in its
// place; removing puts the saved one back. Install on an installed tool and
// Remove on a removed one do nothing. Tools stacked on one state come off in
// the reverse order; a hook left in a chain after its tool was removed only
// forwards. The script host takes every tool still installed off a state
// before it closes it (RemoveAllFrom), so no hook runs while the state is
// torn down and no tool keeps a pointer to a closed state.

#include <cstddef>
#include <lua.hpp>

// What the two tools share as scripts see them: installing on a state and
// removing from it.
class CILuaProfiler {
 public:
  CILuaProfiler() = default;
  CILuaProfiler(const CILuaProfiler&) = delete;
  CILuaProfiler& operator=(const CILuaProfiler&) = delete;
  virtual ~CILuaProfiler() = default;

  // Hooks the state's allocator. True when installed (already installed
  // included); false when the tool's bookkeeping cannot be had, nothing
  // changed.
  [[nodiscard]] virtual bool Install(lua_State* state) = 0;
  // Unhooks it and forgets what was gathered; nothing when not installed.
  virtual void Remove(lua_State* state) = 0;

  // Removes every tool installed on the state, newest first. Main thread.
  static void RemoveAllFrom(lua_State* state);

 protected:
  // Puts `hook`, with `self` (the tool) as its user data, in place of the
  // state's allocator, keeping the one it replaces to forward to, and lists
  // the tool as installed on the state.
  void HookAllocator(lua_State* state, lua_Alloc hook, void* self);
  // Puts the kept allocator back and takes the tool off the list.
  void UnhookAllocator();
  // The state the tool is installed on, null when none.
  lua_State* GetHookedState() const { return m_installedOn; }
  // Hands an allocation on to the allocator the hook replaced.
  void* Forward(void* block, size_t oldSize, size_t newSize) const {
    return m_savedAllocator(m_savedUserData, block, oldSize, newSize);
  }

 private:
  CILuaProfiler* m_nextInstalled = nullptr;
  lua_State* m_installedOn = nullptr;
  lua_Alloc m_savedAllocator = nullptr;
  void* m_savedUserData = nullptr;
};
