#pragma once

#include <cstddef>
#include <lua.hpp>

#include "engine/luabind/lua_call_path_tree.h"
#include "engine/luabind/lua_profiler.h"

// Counts allocation events per Lua call path: every new block and every
// growth of a block adds 1 along the path of the code that asked for it;
// shrinks and releases count nothing. See lua_profiler.h.
class CLuaAllocationCounter : public CILuaProfiler {
 public:
  CLuaAllocationCounter() = default;
  // Removes the hook when still installed.
  ~CLuaAllocationCounter() override;

  [[nodiscard]] bool Install(lua_State* state) override;
  void Remove(lua_State* state) override;

  bool IsInstalled() const { return GetHookedState() != nullptr; }
  // The tree's root while installed, else null.
  paLuaCallPathNode* GetRoot() const { return m_tree.GetRoot(); }

  // The counter scripts get from "getAllocationCounter" (null: they get nil).
  static void SetEngineInstance(CLuaAllocationCounter* counter);
  static CLuaAllocationCounter* GetEngineInstance();

 private:
  static void* Hook(void* userData, void* block, size_t oldSize, size_t newSize);

  paLuaCallPathTree m_tree;
};
